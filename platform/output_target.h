// The one text output channel of a print job: the device "LPT1" or a file,
// with CR LF line ends and an error state read and cleared after every
// character. Printer bytes reach the device before the next one is taken; a
// file may be buffered.
#pragma once

#include <stdint.h>

// Opens the channel on "LPT1" (the printer) or on a file name, created or
// emptied. False when it cannot be opened.
bool OutputOpen(const char* name, uint8_t length);

// True when something of that name exists (whether or not it can be read).
bool OutputNameExists(const char* name, uint8_t length);

void OutputWrite(const uint8_t* bytes, uint16_t count);
void OutputLineEnd();

// Sends what a file holds back in its buffer; a failure sets the error state.
void OutputFlush();

// The error state, cleared by reading it.
bool OutputTakeError();

void OutputClose();
