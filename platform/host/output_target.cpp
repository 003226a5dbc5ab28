// The output channel on a host. "LPT1" opens the printer's device path for
// appending, without creating it (see printer_port.cpp), and every write goes
// straight to the device so that the printer takes each byte before the
// reader moves on; while the device takes nothing, the front watches the
// keyboard too, so that Esc, Ctrl-Break or a closed terminal stop the writes
// (what the device has not taken then is dropped). Any other name is a file,
// created or emptied, written through a sector-sized buffer that is flushed
// when it fills and on close. While the channel is open, the end of the
// program closes it first, so the buffer reaches the file however the program
// ends.
// A failed write leaves the error state set until OutputTakeError reads it.
#include "platform/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/host/front.h"
#include "platform/host/host.h"
#include "platform/host/printer_device.h"

namespace {

// One DOS sector: a write error comes to light at most this many bytes after
// the data it concerns.
constexpr uint16_t FileBufferSize = 512;

int Fd = -1;
bool ToPrinter;
bool ErrorState;
uint8_t Buffer[FileBufferSize];
uint16_t Buffered;
struct sigaction SavedPipeAction;

// A counted name as a C string; names are at most 255 characters.
void CopyName(const char* name, uint8_t length, char* out) {
    std::memcpy(out, name, length);
    out[length] = '\0';
}

const char* PathFor(const char* name, uint8_t length, char* copy) {
    if (IsPrinterDeviceName(name, length)) {
        return PrinterDevicePath();
    }
    CopyName(name, length, copy);
    return copy;
}

bool WriteAll(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(Fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// A device that polls as ready while it takes nothing (one without a poll of
// its own) is tried again this often.
constexpr int DeviceRetryMs = 10;

// Writes to the printer, whose descriptor does not block: true when the
// bytes went out or the writes were told to stop, false on a device error.
bool SendToPrinter(const uint8_t* bytes, size_t count) {
    bool waited = false;
    while (count > 0) {
        const ssize_t written = write(Fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<size_t>(written);
            waited = false;
        } else if (written < 0 && errno == EAGAIN) {
            if (!FrontWaitForDevice(Fd, waited ? DeviceRetryMs : -1)) {
                return true;
            }
            waited = true;
        } else if (written < 0 && errno == EINTR) {
            if (FrontBreakRequested()) {
                return true;
            }
        } else {
            return false;
        }
    }
    return true;
}

void FlushBuffer() {
    if (Buffered > 0 && !WriteAll(Buffer, Buffered)) {
        ErrorState = true;
    }
    // What could not be written is dropped: the job ends on the error.
    Buffered = 0;
}

}  // namespace

bool OutputNameExists(const char* name, uint8_t length) {
    char copy[256];
    struct stat info;
    // lstat: a dangling link is a name too, and creating through it would
    // make a file somewhere else.
    return lstat(PathFor(name, length, copy), &info) == 0;
}

bool OutputOpen(const char* name, uint8_t length) {
    OutputClose();
    ErrorState = false;
    Buffered = 0;
    ToPrinter = IsPrinterDeviceName(name, length);
    if (ToPrinter) {
        Fd = OpenPrinterDevice();
    } else {
        char path[256];
        CopyName(name, length, path);
        // Created or emptied. O_NONBLOCK keeps the open of a FIFO without a
        // reader from hanging; it is cleared again so that writes wait.
        do {
            Fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
        } while (Fd < 0 && errno == EINTR);
        if (Fd >= 0) {
            fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (Fd < 0) {
        return false;
    }
    // A FIFO whose reader goes away must give a write error, not end the
    // program.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &SavedPipeAction);
    SetCloseBeforeExit(OutputClose);
    return true;
}

void OutputWrite(const uint8_t* bytes, uint16_t count) {
    NoteOutputActivity();
    if (Fd < 0) {
        ErrorState = true;
        return;
    }
    if (ToPrinter) {
        if (!SendToPrinter(bytes, count)) {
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
    if (Fd >= 0) {
        FlushBuffer();
    }
}

bool OutputTakeError() {
    const bool error = ErrorState;
    ErrorState = false;
    return error;
}

void OutputClose() {
    if (Fd < 0) {
        return;
    }
    FlushBuffer();
    close(Fd);
    Fd = -1;
    sigaction(SIGPIPE, &SavedPipeAction, nullptr);
    SetCloseBeforeExit(nullptr);
}
