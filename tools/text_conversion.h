// Text between the user's files and the reader's bytes: UTF-8 with LF or
// CR LF line ends on the outside, code page 437 with CR line ends inside the
// block. The character tables are iconv's.
#pragma once

#include <string>

namespace builder {

// A place in the input, 1-based; the column counts characters.
struct SourcePlace {
    unsigned Line = 0;
    unsigned Column = 0;
};

// UTF-8 to code page 437. LF, CR LF and a lone CR each become one CR; a
// leading byte-order mark is dropped. False, with the place and the reason,
// at the first character that is not valid UTF-8 or has no code page 437 form.
bool Utf8ToCp437(const std::string& input, std::string& output, SourcePlace& place,
                 std::string& error);

// Code page 437 to UTF-8, every CR written as LF. Every byte has a form, so
// this fails only when iconv lacks the conversion.
bool Cp437ToUtf8(const std::string& document, std::string& output, std::string& error);

}  // namespace builder
