// One document character to printer or file bytes: Epson escape sequences for
// the style codes, eight spaces for a tab, CR LF for a CR.
#pragma once

#include <stdint.h>

// Writes the bytes for c to the output target, then sets OutputError from the
// target's error state.
void OutputChar(uint8_t c);
