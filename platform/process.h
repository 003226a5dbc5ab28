// The process around the reader: its command-line parameters, its end, and
// the one entry the host calls.
#pragma once

#include <stdint.h>

// Number of command-line parameters (the program's name not counted).
uint8_t ParamCount();

// Copies parameter `index` (from 1) into `buffer` (room for 255 characters)
// and returns its length; longer parameters are cut at 255 characters.
uint8_t ParamStr(uint8_t index, char* buffer);

// Ends the program with the given exit code.
[[noreturn]] void ExitProgram(uint8_t code);

// The program's own entry, defined by main.cpp: the start-up order of the
// layers, then the viewer. The host calls it once the command line is known.
void RunProgram();
