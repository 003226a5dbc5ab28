// LPT1 on a host: the printer BIOS status (int 17h, AH = 02h) answered from
// the device path that stands for the printer. An lp character device tells
// its parallel-port status through LPGETSTATUS; a FIFO or plain file is ready
// when it can be opened for writing without waiting; anything else is not.
// A FIFO found ready stays open, like a printer cable left plugged in: its
// reader sees no end of file between the check and the job, or between jobs.
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/printer_device.h"

namespace {

// Busy (bit 7 clear) with an I/O error (bit 3): what a BIOS reports for a
// printer that is switched off or missing.
constexpr uint8_t NotReadyStatus = 0x08;
// Not busy and selected.
constexpr uint8_t ReadyStatus = 0x90;

// The FIFO at the printer path, held open once it was found ready.
int HeldFifo = -1;

int OpenForWriting(const char* path, int flags = 0) {
    int fd;
    do {
        fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void DropHeldFifo() {
    if (HeldFifo >= 0) {
        close(HeldFifo);
        HeldFifo = -1;
    }
}

// The held FIFO, when it is still the one at `info` and still has a reader
// (a pipe's write end polls as an error once the last reader has gone).
bool HeldFifoServes(const struct stat& info) {
    struct stat held;
    if (HeldFifo < 0 || fstat(HeldFifo, &held) != 0 || held.st_dev != info.st_dev ||
        held.st_ino != info.st_ino) {
        return false;
    }
    pollfd state{HeldFifo, POLLOUT, 0};
    return poll(&state, 1, 0) >= 0 && (state.revents & POLLERR) == 0;
}

}  // namespace

// The BIOS takes the port's status register bits 3..7 and inverts the two
// active-low lines, nAck (bit 6) and nError (bit 3). The register's busy bit
// is already inverted by the port hardware, so bit 7 set means not busy in
// both; paper-out and select pass unchanged.
uint8_t BiosStatusFromPort(int portStatus) {
    return static_cast<uint8_t>((portStatus & 0xF8) ^ (LP_PACK | LP_PERRORP));
}

uint8_t PrinterPortStatus(uint16_t printer) {
    if (printer != 0) {
        return NotReadyStatus;  // only LPT1 is wired on a host
    }
    const char* path = PrinterDevicePath();
    struct stat info;
    if (stat(path, &info) != 0) {
        return NotReadyStatus;
    }
    if (S_ISFIFO(info.st_mode)) {
        if (!HeldFifoServes(info)) {
            DropHeldFifo();
            // Without a reader this fails with ENXIO.
            HeldFifo = OpenForWriting(path);
        }
        return HeldFifo >= 0 ? ReadyStatus : NotReadyStatus;
    }
    // A read-only file or a directory fails here.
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

int OpenPrinterDevice() {
    const char* path = PrinterDevicePath();
    struct stat info;
    int fd;
    if (stat(path, &info) == 0 && S_ISFIFO(info.st_mode) && HeldFifoServes(info)) {
        fd = dup(HeldFifo);
    } else {
        // Appended to and never created: a printer just takes bytes.
        fd = OpenForWriting(path, O_APPEND);
    }
    if (fd >= 0) {
        // Writes never block: the writer waits for the device and the
        // keyboard together. (Shared with the held descriptor, which only
        // polls.)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return fd;
}
