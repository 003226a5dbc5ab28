// Strict UTF-8 decoding and encoding.
#include "tools/utf8.h"

namespace builder {

// Decodes one character from its lead byte, whose high bits give the sequence length, then shifts
// in six bits per continuation byte. Range checks come after the whole sequence is read, so an
// overlong form or a surrogate is reported with its full length. AppendUtf8 is the reverse and
// makes no such checks.
Utf8Character DecodeUtf8(const std::string& text, size_t at) {
    Utf8Character result;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        result.Valid = true;
        result.CodePoint = lead;
        return result;
    }
    size_t length = 0;
    uint32_t value = 0;
    // C0, C1 and F5..F7 can start no valid character, yet are let in so that the later checks can
    // name the exact fault.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        value = lead & 0x07;
    } else {
        result.Fault = lead < 0xC0 ? "a continuation byte with no lead byte before it"
                                   : "a byte that never occurs in UTF-8";
        return result;
    }
    size_t taken = 1;
    while (taken < length) {
        if (at + taken >= text.size() ||
            (static_cast<unsigned char>(text[at + taken]) & 0xC0) != 0x80) {
            // The byte that breaks the sequence is not counted: E2 41 gives Length 1, and a decode
            // from there reads 41 as A.
            result.Length = taken;
            result.Fault = "a sequence cut short";
            return result;
        }
        // For E2 99 A5 the value goes 2h, 99h, 2665h.
        value = (value << 6) | (static_cast<unsigned char>(text[at + taken]) & 0x3F);
        ++taken;
    }
    result.Length = length;
    const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // C0 AF gives 2Fh, below the 80h where two bytes start to be needed.
    if (value < smallest) {
        result.Fault = "an overlong form";
    } else if (value >= 0xD800 && value <= 0xDFFF) {
        result.Fault = "a UTF-16 surrogate";
    } else if (value > 0x10FFFF) {
        result.Fault = "a value above U+10FFFF";
    } else {
        result.Valid = true;
        result.CodePoint = value;
    }
    return result;
}

void AppendUtf8(std::string& text, uint32_t c) {
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace builder
