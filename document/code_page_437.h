// Code page 437, the PC's character set, as a host shows it: each byte's
// glyph as a Unicode code point (for a UTF-8 terminal, and for the builder
// turning a document's text into bytes and back), a plain ASCII stand-in for
// any other terminal, and the way back from a character to its byte. The
// terminal front and the builder share it, so that the builder maps
// characters to exactly the bytes whose glyphs the reader shows.
#pragma once

#include <stdint.h>

uint32_t Cp437ToUnicode(uint8_t c);

// Always a printable ASCII character (32..126).
char Cp437ToAscii(uint8_t c);

// The byte whose glyph is `codePoint`, or 0 when code page 437 has none.
uint8_t Cp437FromUnicode(uint32_t codePoint);
