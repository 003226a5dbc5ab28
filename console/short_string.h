// Counted strings: a length byte and at most 255 single-byte characters, the
// form of every text the reader shows, edits or searches for.
#pragma once

#include <stdint.h>

constexpr uint8_t ShortStringCapacity = 255;

struct ShortString {
    uint8_t Length;
    char Chars[ShortStringCapacity];
};

// The characters of a NUL-terminated text, cut at 255.
ShortString MakeShortString(const char* text);
// Appends as much as fits in 255 characters.
void AppendChars(ShortString& target, const char* chars, uint16_t count);
void AppendText(ShortString& target, const char* text);
void AppendChar(ShortString& target, char c);

// a..z to A..Z; every other code unchanged.
inline uint8_t UpperCase(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}
