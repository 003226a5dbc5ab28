// UTF-8 to code page 437 and back: the characters, the PC glyphs of the low
// bytes, the line ends, and the place and reason of every character that does
// not convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/text_conversion.h"

namespace {

// Converts text that must be free of faults. A failure is charged to the calling test with the
// first message, if there is one, and whatever was converted is still returned.
std::string Convert(const std::string& utf8, bool markup = false) {
    std::string out;
    std::vector<builder::Diagnostic> errors;
    EXPECT_TRUE(builder::Utf8ToCp437(utf8, markup, out, errors))
        << utf8 << ": " << (errors.empty() ? "" : errors[0].Message);
    return out;
}

TEST(TextConversion, ConvertsCharactersAndLineEnds) {
    struct Case {
        const char* What;
        std::string Utf8;
        std::string Cp437;
    };
    // CR LF counts as one line end, so "a\n\r\n\rb" has three: LF, CR LF and CR. The glyph U+25D9
    // becomes byte 0Ah, while a real line feed becomes 0Dh, so the two stay distinct. Literals are
    // split before "12" because a hex escape would otherwise take in the digits.
    const Case cases[] = {
        {"ASCII stays", "plain text", "plain text"},
        {"accents", "caf\xC3\xA9 \xC3\xBC\xC3\x9F", "caf\x82 \x81\xE1"},
        {"box drawing and blocks", "\xE2\x94\x80\xE2\x96\x88", "\xC4\xDB"},
        {"LF", "a\nb\n", "a\rb\r"},
        {"CR LF", "a\r\nb\r\n", "a\rb\r"},
        {"a lone CR", "a\rb", "a\rb"},
        {"mixed, empty lines kept", "a\n\r\n\rb", "a\r\r\rb"},
        {"control bytes pass without markup",
         "\x03u\x04\x0F"
         "12\t\x1B",
         "\x03u\x04\x0F"
         "12\t\x1B"},
        {"a byte-order mark is dropped", "\xEF\xBB\xBFx", "x"},
        {"empty", "", ""},
        {"the glyphs of bytes the reader shows",
         "\xE2\x98\xBA\xE2\x86\x91\xE2\x86\x92\xE2\x8C\x82\xE2\x97\x99\xE2\x80\xA2\xC2\xA7",
         "\x01\x18\x1A\x7F\x0A\x07\x15"},
        {"style and link glyphs on the title row", "#\xE2\x99\xA5\xE2\x98\xBC\xE2\x96\xBA\n",
         "#\x03\x0F\x10\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.Utf8), c.Cp437) << c.What;
    }
}

TEST(TextConversion, NamesPlaceAndCauseOfEveryFault) {
    struct Case {
        std::string Utf8;
        bool Markup;
        unsigned Line;
        // Counts characters from 1, not bytes: after two accented letters of two bytes each, the
        // next character is in column 3.
        unsigned Column;
        const char* Cause;
    };
    // The invalid sequences sit at the edges of UTF-8: ED A0 80 would decode to D800, the first
    // surrogate; C0 AF spells 2Fh in two bytes where one is enough; F4 90 80 80 would be 110000h,
    // one above the highest value. The same character may appear with markup off and on, because
    // the advice in the message differs.
    const Case cases[] = {
        {"ok\nab\xE2\x82\xAC", false, 2, 3, "U+20AC '\xE2\x82\xAC' has no code page 437 form"},
        {"\xC3\xA9\xC3\xA9\xE2\x98\x83", false, 1, 3, "U+2603"},
        {"a\r\nb\r\n\xFFz", false, 3, 1, "the byte FF is not valid UTF-8"},
        {"abc\xC3", false, 1, 4, "the byte C3 is not valid UTF-8 (a sequence cut short)"},
        {"x\xC3(", false, 1, 2, "not valid UTF-8"},
        {"\xED\xA0\x80", false, 1, 1,
         "the bytes ED A0 80 are not valid UTF-8 (a UTF-16 surrogate)"},
        {"\xC0\xAF", false, 1, 1, "(an overlong form)"},
        {"\xE0\x80\xAF", false, 1, 1, "(an overlong form)"},
        {"\xF4\x90\x80\x80", false, 1, 1, "(a value above U+10FFFF)"},
        {"\xF5\x80\x80\x80", false, 1, 1,
         "the bytes F5 80 80 80 are not valid UTF-8 (a value above"},
        {"\xF7\xBF\xBF\xBF", false, 1, 1, "(a value above U+10FFFF)"},
        {"\xC2\x9D", false, 1, 1, "U+009D has no code page 437 form"},
        {"body \xE2\x99\xA5", false, 1, 6, "glyph of byte 03h"},
        {"body \xE2\x99\xA5", false, 1, 6, "; only the title row shows it as a glyph"},
        {"body \xE2\x99\xA5", true, 1, 6, "the markup for that is {u}"},
        {"x\n\xE2\x98\xBC", true, 2, 1, "starts a link"},
        {"#title \xE2\x97\x8B", false, 1, 8, "is a TAB"},
        {"line \xE2\x99\xAA", false, 1, 6, "ends the line"},
        {"#title \xE2\x99\xAA", false, 1, 8, "ends the line"},
        {"a\x1B[2J", true, 1, 2, "the control character \\x1B is no text"},
        {"a\x1B[2J", true, 1, 2, "U+2190"},
        {"{b}\x03", true, 1, 4, "\\x03 would act unseen: it switches the highlight on"},
        {"\x0F"
         "12",
         true, 1, 1, "write {>42} instead"},
        {"\x7F", true, 1, 1, "\\x7F is no text"},
    };
    for (const Case& c : cases) {
        std::string out;
        std::vector<builder::Diagnostic> errors;
        EXPECT_FALSE(builder::Utf8ToCp437(c.Utf8, c.Markup, out, errors)) << c.Utf8;
        // One fault gives one message, even for F5 80 80 80 with its four bad bytes. The assertion
        // also guards the errors[0] accesses below.
        ASSERT_EQ(errors.size(), 1u) << c.Utf8;
        EXPECT_EQ(errors[0].Line, c.Line) << c.Utf8;
        EXPECT_EQ(errors[0].Column, c.Column) << c.Utf8;
        EXPECT_NE(errors[0].Message.find(c.Cause), std::string::npos) << errors[0].Message;
        // The C1 character itself never goes into a message.
        EXPECT_EQ(errors[0].Message.find("\xC2\x9D"), std::string::npos);
    }
}

TEST(TextConversion, ReportsEveryFaultAndKeepsTheColumns) {
    std::string out;
    std::vector<builder::Diagnostic> errors;
    EXPECT_FALSE(builder::Utf8ToCp437("\xE2\x82\xAC x \xFF\nok \xE2\x99\xA5", false, out, errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].Column, 1u);
    EXPECT_EQ(errors[1].Column, 5u);
    EXPECT_EQ(errors[2].Line, 2u);
    EXPECT_EQ(errors[2].Column, 4u);
    EXPECT_EQ(out, "? x ?\rok ?");
}

TEST(TextConversion, EveryByteGoesOutAndComesBack) {
    std::string body;
    for (int c = 0; c < 256; ++c) {
        // 0Dh is left out because it ends a line; it is covered by the "\rend\r" added after the
        // loop.
        if (c != '\r') {
            body.push_back(static_cast<char>(c));
        }
    }
    body += "\rend\r";
    // On the title row the style and link bytes are glyphs, in the body bytes.
    for (const std::string& document : {body, "#" + body.substr(1)}) {
        // The second document has # in place of the leading zero byte, which turns the same bytes
        // into a title row.
        const std::string utf8 = builder::Cp437ToUtf8(document, false);
        EXPECT_NE(utf8.find("\xC3\xA9"), std::string::npos);      // 82h, e acute
        EXPECT_NE(utf8.find("\xE2\x97\x99"), std::string::npos);  // 0Ah, the LF glyph
        EXPECT_EQ(utf8.substr(utf8.size() - 5), "\nend\n");
        // Convert also fails on any diagnostic, so the text produced must be both valid and
        // reversible. Had byte 0Ah gone out as a plain line feed, it would come back as 0Dh.
        EXPECT_EQ(Convert(utf8), document);
    }
}

TEST(TextConversion, ATerminalGetsNoControlBytes) {
    // The title row and the body are both covered, as their control bytes follow different rules.
    std::string document = "#title \x03\x1B\r";
    for (int c = 0; c < 256; ++c) {
        if (c != '\r') {
            document.push_back(static_cast<char>(c));
        }
    }
    const std::string shown = builder::Cp437ToUtf8(document, true);
    // Unsigned, because UTF-8 bytes from 80h up would be negative in a signed char and fail the
    // comparison with 20h.
    for (unsigned char c : shown) {
        EXPECT_TRUE((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n') << int(c);
    }
    // U+009B is a control character that some terminals take as the start of an escape sequence.
    // Both of its UTF-8 bytes are above 7Fh, so the byte check above lets it through.
    EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos);
    EXPECT_NE(shown.find("\xE2\x99\xA5"), std::string::npos);  // 03h as its glyph
}

}  // namespace
