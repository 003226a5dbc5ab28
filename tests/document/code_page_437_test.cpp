// Code page 437 as a host shows it: the Unicode code points, the ASCII
// stand-ins, and the way back from a character.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "document/code_page_437.h"

namespace {

struct GlyphCase {
    uint8_t Byte;
    uint32_t CodePoint;
    char Ascii;
};

const GlyphCase GlyphCases[] = {
    {0x00, 0x0020, ' '},  // shows blank
    {0x01, 0x263A, 'o'},  // smiling face
    {0x07, 0x2022, '.'},  // bullet, not the bell
    {0x0F, 0x263C, '*'},  // sun
    {0x10, 0x25BA, '>'},  // pointers
    {0x18, 0x2191, '^'},  // arrows of the status row
    {0x19, 0x2193, 'v'}, {0x1B, 0x2190, '<'}, {'A', 'A', 'A'},
    {'~', '~', '~'},     {0x7F, 0x2302, '^'},                       // house
    {0x82, 0x00E9, 'e'},                                            // e acute
    {0x9C, 0x00A3, 'L'},                                            // pound sign
    {0xB0, 0x2591, '.'},                                            // shades
    {0xB1, 0x2592, ':'}, {0xB2, 0x2593, '#'}, {0xB3, 0x2502, '|'},  // single box drawing
    {0xC4, 0x2500, '-'}, {0xDA, 0x250C, '+'}, {0xD9, 0x2518, '+'},
    {0xC5, 0x253C, '+'}, {0xBA, 0x2551, '|'},  // double box drawing
    {0xCD, 0x2550, '='}, {0xC9, 0x2554, '+'}, {0xBC, 0x255D, '+'},
    {0xDB, 0x2588, '#'},  // full block
    {0xE1, 0x00DF, 'B'},  // sharp s
    {0xFE, 0x25A0, '#'},  // square
    {0xFF, 0x00A0, ' '},  // no-break space
};

void PrintTo(const GlyphCase& c, std::ostream* os) {
    *os << "byte " << int(c.Byte);
}

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, ShowTheByteAsThePcDoes) {
    const GlyphCase& c = GetParam();
    EXPECT_EQ(Cp437ToUnicode(c.Byte), c.CodePoint) << int(c.Byte);
    EXPECT_EQ(Cp437ToAscii(c.Byte), c.Ascii) << int(c.Byte);
}

INSTANTIATE_TEST_SUITE_P(CodePage437, Glyphs, ::testing::ValuesIn(GlyphCases));

// Every byte but 0 (shown as a space) has a glyph of its own, so the table has
// no duplicate and the way back finds each byte.
TEST(Glyphs, EveryByteComesBackFromItsGlyph) {
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
    }
    EXPECT_EQ(Cp437FromUnicode(0x20AC), 0);  // the euro sign is not in the set
    EXPECT_EQ(Cp437FromUnicode(0x0000), 0);
}

TEST(Glyphs, StandInsArePrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        char c = Cp437ToAscii(static_cast<uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << b;
    }
}

}  // namespace
