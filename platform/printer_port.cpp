// LPT1 on a host: the printer BIOS status (int 17h, AH = 02h) answered from
// the device path that stands for the printer. An lp character device tells
// its parallel-port status through LPGETSTATUS; a FIFO or plain file is ready
// when it can be opened for writing without waiting; anything else is not.
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/printer_device.h"

namespace {

// Busy (bit 7 clear) with an I/O error (bit 3): what a BIOS reports for a
// printer that is switched off or missing.
constexpr uint8_t NotReadyStatus = 0x08;
// Not busy and selected.
constexpr uint8_t ReadyStatus = 0x90;

int OpenForWriting(const char* path) {
    int fd;
    do {
        fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

// The BIOS takes the port's status register bits 3..7 and inverts the two
// active-low lines, nAck (bit 6) and nError (bit 3). The register's busy bit
// is already inverted by the port hardware, so bit 7 set means not busy in
// both; paper-out and select pass unchanged.
uint8_t BiosStatusFromPort(int portStatus) {
    return static_cast<uint8_t>((portStatus & 0xF8) ^ (LP_PACK | LP_PERRORP));
}

uint8_t PrinterBiosStatus(uint16_t printer) {
    if (printer != 0) {
        return NotReadyStatus;  // only LPT1 is wired on a host
    }
    const char* path = PrinterDevicePath();
    struct stat info;
    if (stat(path, &info) != 0) {
        return NotReadyStatus;
    }
    // A FIFO without a reader fails here with ENXIO; a read-only file or a
    // directory fails too.
    const int fd = OpenForWriting(path);
    if (fd < 0) {
        return NotReadyStatus;
    }
    uint8_t status = ReadyStatus;
    if (S_ISCHR(info.st_mode)) {
        int portStatus = 0;
        if (ioctl(fd, LPGETSTATUS, &portStatus) == 0) {
            status = BiosStatusFromPort(portStatus);
        }
        // A character device that is no parallel port (/dev/null, a tty)
        // takes bytes like a printer that is always ready.
    }
    close(fd);
    return status;
}

const char* PrinterDevicePath() {
    const char* named = getenv("DOCREADER_LPT1");
    return named != nullptr && named[0] != '\0' ? named : "/dev/lp0";
}

bool IsPrinterDeviceName(const char* name, uint8_t length) {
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
