// Counted strings: building and appending without the run-time library.
#include "console/short_string.h"

// Appends store at Length and then advance it, so Length must be set before the first one; what
// exceeds the capacity is dropped silently.
ShortString MakeShortString(const char* text) {
    ShortString result;
    result.Length = 0;
    AppendText(result, text);
    return result;
}

void AppendChars(ShortString& target, const char* chars, uint16_t count) {
    // Testing before the increment keeps the 8-bit Length from wrapping to 0: at 254 one more
    // character fits, at 255 none.
    for (uint16_t i = 0; i < count && target.Length < ShortStringCapacity; ++i) {
        target.Chars[target.Length] = chars[i];
        ++target.Length;
    }
}

void AppendText(ShortString& target, const char* text) {
    for (const char* c = text; *c != '\0' && target.Length < ShortStringCapacity; ++c) {
        target.Chars[target.Length] = *c;
        ++target.Length;
    }
}

void AppendChar(ShortString& target, char c) {
    // Going by count, this stores even a NUL, where AppendText would stop.
    AppendChars(target, &c, 1);
}
