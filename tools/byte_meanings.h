// The bytes below 20h that the reader or its print job act on instead of
// showing their glyph, what each does, and the markup that writes it. Every
// other byte the reader draws as its glyph. On the title row only TAB and CR
// act; there every other byte is a glyph.
#pragma once

#include <cstdint>

#include "document/document_format.h"

namespace builder {

// The shared format's bytes as the chars of a document held in a string.
constexpr char LineEndChar = static_cast<char>(CarriageReturn);
constexpr char TabChar = static_cast<char>(Tab);
constexpr char LinkChar = static_cast<char>(LinkMarker);

inline bool IsStyleChar(char c) {
    return InStyleCodeSet(static_cast<uint8_t>(c));
}

struct ByteMeaning {
    const char* Effect;  // "switches the highlight on (underline when printed)"
    const char* Markup;  // "{u}", or "" when there is none
};

// What `byte` does where it stands, or nullptr when it is shown as a glyph.
const ByteMeaning* MeaningOf(uint8_t byte, bool onTitleRow);

}  // namespace builder
