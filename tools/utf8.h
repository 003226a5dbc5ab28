// UTF-8 one character at a time, strictly: overlong forms, UTF-16 surrogates
// and values above U+10FFFF are not characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace builder {

struct Utf8Character {
    bool Valid = false;
    uint32_t CodePoint = 0;
    // Bytes taken: the whole sequence when valid; when not, the bytes that
    // belong to the faulty sequence (at least 1).
    size_t Length = 1;
    // Why it is not valid, for a message ("an overlong form of U+002F").
    const char* Fault = "";
};

// The character that starts at `at` (which must lie inside `text`).
Utf8Character DecodeUtf8(const std::string& text, size_t at);

void AppendUtf8(std::string& text, uint32_t codePoint);

}  // namespace builder
