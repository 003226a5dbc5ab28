// Code page 437, the PC's character set, as the terminal shows it: each byte's
// glyph as a Unicode code point for a UTF-8 terminal, a plain ASCII stand-in
// for any other, and the way back from a typed character to its byte.
#pragma once

#include <cstdint>

uint32_t Cp437ToUnicode(uint8_t c);

// Always a printable ASCII character (32..126).
char Cp437ToAscii(uint8_t c);

// The byte whose glyph is `codePoint`, or 0 when code page 437 has none.
uint8_t Cp437FromUnicode(uint32_t codePoint);
