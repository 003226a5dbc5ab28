// The reader's number conversion (link numbers, the colour number, the page
// length): leading blanks, an optional sign, then decimal digits or a dollar
// sign and hexadecimal digits, and nothing after; the result is a signed
// 32-bit integer.
#pragma once

#include <stdint.h>

#include "console/short_string.h"

// False for an empty text, a text with anything after the number, or a value
// beyond 32 bits; `value` is then left as it was.
bool ConvertNumber(const char* chars, uint8_t length, int32_t& value);
bool ConvertNumber(const ShortString& text, int32_t& value);
