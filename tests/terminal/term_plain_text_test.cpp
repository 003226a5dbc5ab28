// The document as plain text for a standard output that is no terminal: the
// title and the body lines as the reader's rows show them, but whole, with
// LF line ends and the glyphs of the locale.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/document_format.h"
#include "platform/host/terminal/term_plain_text.h"

namespace {

// The classes the builder stores: the style codes and the digits 0..9.
struct Classes {
    // One bit for each of the 256 byte values: value c sits in byte c >> 3 at bit c & 7. '0' is
    // 0x30, byte 6 bit 0, and '9' is 0x39, byte 7 bit 1.
    uint8_t StyleCodes[32] = {};
    uint8_t DigitChars[32] = {};
    Classes() {
        for (uint8_t c : StyleCodeSet) {
            StyleCodes[c >> 3] |= static_cast<uint8_t>(1 << (c & 7));
        }
        for (uint8_t c = '0'; c <= '9'; ++c) {
            DigitChars[c >> 3] |= static_cast<uint8_t>(1 << (c & 7));
        }
    }
};

std::string Plain(const std::string& text, uint16_t bodyStart, bool utf8) {
    // Built once and only read by the cases. The struct handed over carries bare pointers into
    // this and into text, and a 16-bit length, so a case's text must stay below 65536 bytes.
    static const Classes classes;
    std::string out;
    AppendPlainText(
        {reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()),
         bodyStart, classes.StyleCodes, classes.DigitChars},
        utf8, out);
    return out;
}

struct PlainCase {
    const char* Name;
    std::string Text;
    // Counted from 1: in "fTitle\rone\r" the body's first byte has index 7 and the value is 8. So
    // 1 means no header, and a value past the end means no body.
    uint16_t BodyStart;
    bool Utf8;
    std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// bytes. The instantiation below passes no name generator, so the test names themselves are only
// numbers.
void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.Name;
}

// Some literals are split because a hex escape takes in every hex digit that follows: \x0f and 42
// in one literal would be read as a single escape.
const PlainCase PlainCases[] = {
    {"the title, then the body", "fTitle\rone\rtwo\r", 8, true, "Title\none\ntwo\n"},
    {"no header: the body alone", "one\rtwo\r", 1, true, "one\ntwo\n"},
    {"a header without CR: the title alone", "#Title", 8, true, "Title\n"},
    {"an empty title", "f\rbody\r", 3, true, "\nbody\n"},
    {"a last line without CR still ends", "one\rtwo", 1, true, "one\ntwo\n"},
    {"empty lines stay", "a\r\r\rb\r", 1, true, "a\n\n\nb\n"},
    {"a TAB is eight spaces wherever it stands", "ab\tc\r", 1, true, "ab        c\n"},
    {"style codes take no place",
     "\x03under\x04 \x06"
     "bold\x05 \x10it\x11\r",
     1, true, "under bold it\n"},
    {"a link marker and its digits take no place",
     "\x0f"
     "42 Menu\r",
     1, true, " Menu\n"},
    {"a marker's style code stops its digits",
     "\x0f\x06"
     "12\x05x\r",
     1, true, "12x\n"},
    {"the title shows every byte as its glyph", "f\x03\x0fT\rx\r", 6, true,
     "\xe2\x99\xa5\xe2\x98\xbcT\nx\n"},
    {"box lines and shades in UTF-8", "\xda\xc4\xbf\xb0\xfa\r", 1, true,
     "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\xe2\x96\x91\xc2\xb7\n"},
    {"box lines and shades as ASCII elsewhere", "\xda\xc4\xbf\xb0\xfa\r", 1, false, "+-+..\n"},
    {"accented letters as ASCII elsewhere", "\x82t\x82\r", 1, false, "ete\n"},
    {"control glyphs in UTF-8", "\x01\x18\r", 1, true, "\xe2\x98\xba\xe2\x86\x91\n"},
    {"a line far wider than the screen stays whole", std::string(200, 'w') + "\r", 1, true,
     std::string(200, 'w') + "\n"},
};

class PlainText : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainText, ShowsTheDocumentAsTheRowsDoWithLineFeeds) {
    const PlainCase& c = GetParam();
    EXPECT_EQ(Plain(c.Text, c.BodyStart, c.Utf8), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, PlainText, ::testing::ValuesIn(PlainCases));

}  // namespace
