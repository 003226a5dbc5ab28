// The bytes below 20h that the reader or its print job act on instead of
// showing their glyph, what each does, and the markup that writes it. Every
// other byte the reader draws as its glyph. On the title row only TAB and CR
// act; there every other byte is a glyph.
#pragma once

#include <cstdint>

namespace builder {

constexpr char LineEndByte = 13;
constexpr char TabByte = 9;
constexpr char LinkByte = 15;

bool IsStyleByte(char c);

// A style byte that switches the highlight on (3, 6, 16).
bool IsHighlightOnByte(char c);

struct ByteMeaning {
    const char* Effect;  // "switches the highlight on (underline when printed)"
    const char* Markup;  // "{u}", or "" when there is none
};

// What `byte` does where it stands, or nullptr when it is shown as a glyph.
const ByteMeaning* MeaningOf(uint8_t byte, bool onTitleRow);

}  // namespace builder
