// The output channel on a real PC, through DOS file handles. "LPT1" (in any
// case) opens the DOS printer device, and every write goes to it at once so
// that the printer takes each byte before the reader moves on. Any other name
// is a file, created or emptied, written through a sector-sized buffer that
// is flushed when it fills and on close. A failed or short write leaves the
// error state set until OutputTakeError reads it.
#include "platform/output_target.h"

#include "platform/dos/dos_calls.h"

namespace {

// One DOS sector: a write error comes to light at most this many bytes after
// the data it concerns.
constexpr uint16_t FileBufferSize = 512;
constexpr uint16_t NoHandle = 0xFFFF;

uint16_t Handle = NoHandle;
bool ToPrinter = false;
bool ErrorState = false;
uint8_t Buffer[FileBufferSize];
uint16_t Buffered = 0;

// A counted name as the ASCIIZ text DOS takes.
char NameText[256];

const char* AsciizName(const char* name, uint8_t length) {
    for (uint8_t i = 0; i < length; ++i) {
        NameText[i] = name[i];
    }
    NameText[length] = '\0';
    return NameText;
}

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

uint16_t NearAddress(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// int 21h AH=40h; a disk that is full takes fewer bytes than it was given.
bool WriteHandle(const uint8_t* bytes, uint16_t count) {
    DosRegisters regs = {0x4000, Handle, count, NearAddress(bytes), false};
    DosCall(regs);
    return !regs.Carry && regs.AX == count;
}

void FlushBuffer() {
    if (Buffered > 0 && !WriteHandle(Buffer, Buffered)) {
        ErrorState = true;
    }
    // What could not be written is dropped: the job ends on the error.
    Buffered = 0;
}

}  // namespace

// int 21h AX=4300h reads a name's attributes: it finds read-only and hidden
// files too, and opens nothing. A device has no attributes to read, but the
// printer is always there (it opens as a file that exists would).
bool OutputNameExists(const char* name, uint8_t length) {
    if (IsPrinterName(name, length)) {
        return true;
    }
    DosRegisters regs = {0x4300, 0, 0, NearAddress(AsciizName(name, length)), false};
    DosCall(regs);
    return !regs.Carry;
}

// The printer device is opened for writing (AX=3D01h) as it stands; a file is
// created or emptied (AH=3Ch, normal attributes).
bool OutputOpen(const char* name, uint8_t length) {
    OutputClose();
    ErrorState = false;
    Buffered = 0;
    ToPrinter = IsPrinterName(name, length);
    DosRegisters regs = {static_cast<uint16_t>(ToPrinter ? 0x3D01 : 0x3C00), 0, 0,
                         NearAddress(AsciizName(name, length)), false};
    DosCall(regs);
    if (regs.Carry) {
        return false;
    }
    Handle = regs.AX;
    return true;
}

void OutputWrite(const uint8_t* bytes, uint16_t count) {
    if (Handle == NoHandle) {
        ErrorState = true;
        return;
    }
    if (ToPrinter) {
        if (!WriteHandle(bytes, count)) {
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
    if (Handle != NoHandle) {
        FlushBuffer();
    }
}

bool OutputTakeError() {
    bool error = ErrorState;
    ErrorState = false;
    return error;
}

void OutputClose() {
    if (Handle == NoHandle) {
        return;
    }
    FlushBuffer();
    DosRegisters regs = {0x3E00, Handle, 0, 0, false};
    DosCall(regs);
    Handle = NoHandle;
}
