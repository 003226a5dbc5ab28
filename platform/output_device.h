// The device or file under the output channel, one for each target. The
// channel itself (platform/output_channel.cpp, the same on every target)
// owns the printer's name, the file buffer and the error state; the device
// only opens, writes and closes.
#pragma once

#include <stdint.h>

// True for the DOS device name LPT1, in any case, as DOS takes it.
bool IsPrinterName(const char* name, uint8_t length);

// Opens the printer (`printer`) or creates or empties the file `name`;
// false when it cannot.
bool OutputDeviceOpen(const char* name, uint8_t length, bool printer);

// Writes all of `bytes`; false on an error or a short write. Printer bytes
// come one write at a time, file bytes a buffer at a time.
bool OutputDeviceWrite(const uint8_t* bytes, uint16_t count);

void OutputDeviceClose();

// Told of every write of the job, buffered or not, before it is made.
void OutputDeviceNoteWrite();
