// The output device on a host, and whether a name exists (OutputNameExists
// of platform/output_target.h). "LPT1" opens the printer's device path for
// appending, without creating it (see printer_port.cpp); while the device
// takes nothing, the front watches the keyboard too, so that Esc, Ctrl-Break
// or a closed terminal stop the writes (what the device has not taken then is
// dropped). Any other name is a file, created or emptied, or a device; one
// that shows on the reader's own screen is refused. While the channel
// is open, the end of the program closes it first, so the channel's buffer
// (platform/output_channel.cpp) reaches the file however the program ends.
#include "platform/output_device.h"
#include "platform/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/host/front.h"
#include "platform/host/host_process.h"
#include "platform/host/output_activity.h"
#include "platform/host/printer_device.h"

namespace {

int Fd = -1;
bool ToPrinter;
struct sigaction SavedPipeAction;
struct sigaction SavedFileSizeAction;

// A counted name as a C string; names are at most 255 characters.
void CopyName(const char* name, uint8_t length, char* out) {
    std::memcpy(out, name, length);
    out[length] = '\0';
}

const char* PathFor(const char* name, uint8_t length, char* copy) {
    if (IsPrinterName(name, length)) {
        return PrinterDevicePath();
    }
    CopyName(name, length, copy);
    return copy;
}

// True for a device that shows on the reader's own screen: the controlling
// terminal (/dev/tty), the terminal that standard input, output or error is
// (/dev/stdout, /proc/self/fd/1, /dev/pts/N itself), and on a Linux virtual
// console the console in front (/dev/tty0, /dev/console). A file job there
// would write over the page, so such a name is one that cannot be created.
bool ShowsOnOwnScreen(const struct stat& device) {
    if (!S_ISCHR(device.st_mode)) {
        return false;
    }
    if (device.st_rdev == makedev(5, 0)) {
        return true;
    }
    static const int standardFds[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    for (int fd : standardFds) {
        struct stat own;
        if (fstat(fd, &own) != 0 || !S_ISCHR(own.st_mode) || !isatty(fd)) {
            continue;
        }
        bool virtualConsole = major(own.st_rdev) == 4 && minor(own.st_rdev) < 64;
        if (own.st_rdev == device.st_rdev ||
            (virtualConsole &&
             (device.st_rdev == makedev(4, 0) || device.st_rdev == makedev(5, 1)))) {
            return true;
        }
    }
    return false;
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

}  // namespace

bool OutputNameExists(const char* name, uint8_t length) {
    char copy[256];
    struct stat info;
    // lstat: a dangling link is a name too, and creating through it would
    // make a file somewhere else. The reader's own screen is no file: its
    // name goes straight to the create, which refuses it; nor is a folder,
    // which the create refuses at once.
    const char* path = PathFor(name, length, copy);
    struct stat target;
    if (!IsPrinterName(name, length) && stat(path, &target) == 0 && ShowsOnOwnScreen(target)) {
        return false;
    }
    return lstat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool OutputDeviceOpen(const char* name, uint8_t length, bool printer) {
    ToPrinter = printer;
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
        struct stat opened;
        if (Fd >= 0 && fstat(Fd, &opened) == 0 && ShowsOnOwnScreen(opened)) {
            close(Fd);
            Fd = -1;
        }
        if (Fd >= 0) {
            fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (Fd < 0) {
        return false;
    }
    // A FIFO whose reader goes away, and a write past the file size limit
    // (ulimit -f), must give a write error, as a full disk does, not end the
    // program.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &SavedPipeAction);
    sigaction(SIGXFSZ, &ignore, &SavedFileSizeAction);
    SetCloseBeforeExit(OutputClose);
    return true;
}

bool OutputDeviceWrite(const uint8_t* bytes, uint16_t count) {
    return ToPrinter ? SendToPrinter(bytes, count) : WriteAll(bytes, count);
}

void OutputDeviceClose() {
    close(Fd);
    Fd = -1;
    sigaction(SIGPIPE, &SavedPipeAction, nullptr);
    sigaction(SIGXFSZ, &SavedFileSizeAction, nullptr);
    SetCloseBeforeExit(nullptr);
}

void OutputDeviceNoteWrite() {
    NoteOutputActivity();
}
