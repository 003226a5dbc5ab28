// Where LPT1 leads on a host: a device path, /dev/lp0 unless the environment
// variable DOCREADER_LPT1 names another (a device, a FIFO or a plain file).
#pragma once

#include <cstdint>

// Read afresh on every call, so that a changed environment takes effect.
const char* PrinterDevicePath();

// The printer BIOS status (int 17h, AH = 02h) of printer 0 (LPT1, the only
// one wired on a host) from the device path; bios.cpp answers with it.
uint8_t PrinterPortStatus(uint16_t printer);

// A parallel port's status register (as LPGETSTATUS gives it) in the form
// the printer BIOS returns it.
uint8_t BiosStatusFromPort(int portStatus);

// A new descriptor for writing to the printer (its writes do not block: they
// fail with EAGAIN while the device takes nothing), or -1 when it cannot be
// opened.
int OpenPrinterDevice();
