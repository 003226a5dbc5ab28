// The output channel that every target runs the same way over its device
// (platform/output_device.h): printer bytes go to the device at once, so
// that the printer takes each byte before the reader moves on; file bytes
// go through a sector-sized buffer, flushed when it fills and on close. A
// failed write leaves the error state set until OutputTakeError reads it.
#include "platform/output_device.h"
#include "platform/output_target.h"

namespace {

// One DOS sector: a write error comes to light at most this many bytes after
// the data it concerns.
constexpr uint16_t FileBufferSize = 512;

bool IsOpen = false;
bool ToPrinter = false;
bool ErrorState = false;
uint8_t Buffer[FileBufferSize];
uint16_t Buffered = 0;

void FlushBuffer() {
    if (Buffered > 0 && !OutputDeviceWrite(Buffer, Buffered)) {
        ErrorState = true;
    }
    // What could not be written is dropped: the job ends on the error.
    Buffered = 0;
}

}  // namespace

bool IsPrinterName(const char* name, uint8_t length) {
    static const char device[] = "LPT1";
    if (length != 4) {
        return false;
    }
    for (uint8_t i = 0; i < 4; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != device[i]) {
            return false;
        }
    }
    return true;
}

bool OutputOpen(const char* name, uint8_t length) {
    OutputClose();
    ErrorState = false;
    Buffered = 0;
    ToPrinter = IsPrinterName(name, length);
    IsOpen = OutputDeviceOpen(name, length, ToPrinter);
    return IsOpen;
}

void OutputWrite(const uint8_t* bytes, uint16_t count) {
    OutputDeviceNoteWrite();
    if (!IsOpen) {
        ErrorState = true;
        return;
    }
    if (ToPrinter) {
        if (!OutputDeviceWrite(bytes, count)) {
            ErrorState = true;
        }
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        Buffer[Buffered++] = bytes[i];
        if (Buffered == FileBufferSize) {
            FlushBuffer();
        }
    }
}

void OutputLineEnd() {
    static const uint8_t lineEnd[2] = {0x0D, 0x0A};
    OutputWrite(lineEnd, 2);
}

void OutputFlush() {
    if (IsOpen) {
        FlushBuffer();
    }
}

bool OutputTakeError() {
    bool error = ErrorState;
    ErrorState = false;
    return error;
}

void OutputClose() {
    if (!IsOpen) {
        return;
    }
    FlushBuffer();
    IsOpen = false;
    OutputDeviceClose();
}
