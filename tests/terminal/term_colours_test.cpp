// Attribute bytes on terminals with 16 and with 8 colours, and on a terminal
// without colours as a monochrome adapter shows them.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/host/terminal/term_colours.h"

namespace {

TEST(TermColours, PcColoursInTheTerminalsOrder) {
    // black blue green cyan red magenta brown grey, then the bright ones
    const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (uint8_t pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(TerminalColour(pc), expected[pc]) << int(pc);
    }
}

struct ColourCase {
    uint8_t Attribute;
    int Colours;
    uint8_t Foreground;
    uint8_t Background;
    bool Bold;
};

const ColourCase ColourCases[] = {
    {0x07, 16, 7, 0, false},    // grey on black
    {0x1E, 16, 11, 4, false},   // yellow on blue: the question attribute
    {0xF0, 16, 0, 15, false},   // black on bright white: the message attribute
    {0x4F, 16, 15, 1, false},   // bright white on red
    {0x87, 16, 7, 8, false},    // bit 7 brightens the background, never blinks
    {0x3B, 256, 14, 6, false},  // more colours map the same way
    {0x07, 8, 7, 0, false},
    {0x1E, 8, 3, 4, true},   // a bright foreground becomes bold
    {0xF0, 8, 0, 7, false},  // a bright background its dark one
    {0x9F, 8, 7, 4, true},
    {0x80, 8, 0, 7, false},  // black on dark grey would vanish: light grey behind
    {0x8F, 8, 7, 0, true},   // white on dark grey stays readable on black
    {0xF7, 8, 7, 0, false},  // light grey on bright white: black behind it
    // A bright foreground whose dark form is the background: black text on a
    // light background, light grey on a dark one; bold stays.
    {0x6E, 8, 0, 3, true},   // yellow on brown: the text of scheme 18
    {0x7F, 8, 0, 7, true},   // white on light grey
    {0x3B, 8, 0, 6, true},   // light cyan on cyan
    {0x19, 8, 7, 4, true},   // light blue on blue
    {0x08, 8, 7, 0, true},   // dark grey on black
    {0x6F, 8, 7, 3, true},   // white on brown differs already
    {0x66, 8, 3, 3, false},  // the PC's own hidden pairs stay hidden
    {0xEE, 8, 3, 3, true},
};

TEST(TermColours, ColourAttributes) {
    for (const ColourCase& c : ColourCases) {
        TermStyle s = ColourStyle(c.Attribute, c.Colours);
        EXPECT_EQ(s.Foreground, c.Foreground) << std::hex << int(c.Attribute) << " " << c.Colours;
        EXPECT_EQ(s.Background, c.Background) << std::hex << int(c.Attribute) << " " << c.Colours;
        EXPECT_EQ(s.Bold, c.Bold) << std::hex << int(c.Attribute) << " " << c.Colours;
        EXPECT_FALSE(s.Blink || s.Reverse || s.Underline || s.Invisible);
    }
}

struct MonoCase {
    uint8_t Attribute;
    bool BlinkEnabled;
    bool Bold, Underline, Reverse, Blink, Invisible;
};

const MonoCase MonoCases[] = {
    // attribute, blink on: bold underline reverse blink invisible
    {0x07, true, false, false, false, false, false},  // normal
    {0x0F, true, true, false, false, false, false},   // bright
    {0x01, true, false, true, false, false, false},   // underline
    {0x09, true, true, true, false, false, false},    // bright underline
    {0x70, true, false, false, true, false, false},   // reverse
    {0x00, true, false, false, false, false, true},   // invisible
    {0x08, true, false, false, false, false, true},
    {0x88, true, false, false, false, false, true},
    {0xF0, true, false, false, true, true, false},    // blinking reverse: a message
    {0xF0, false, false, false, true, false, false},  // the same with blink off
    {0x87, true, false, false, false, true, false},
    {0x1E, true, true, false, false, false, false},  // colours show as normal text
    {0x17, true, false, false, false, false, false},
    {0x40, true, false, false, false, false, true},  // black on a dark colour: nothing
};

TEST(TermColours, MonochromeAttributes) {
    for (const MonoCase& c : MonoCases) {
        TermStyle s = MonochromeStyle(c.Attribute, c.BlinkEnabled);
        std::string at =
            ::testing::PrintToString(int(c.Attribute)) + (c.BlinkEnabled ? " blink" : " intensity");
        EXPECT_EQ(s.Bold, c.Bold) << at;
        EXPECT_EQ(s.Underline, c.Underline) << at;
        EXPECT_EQ(s.Reverse, c.Reverse) << at;
        EXPECT_EQ(s.Blink, c.Blink) << at;
        EXPECT_EQ(s.Invisible, c.Invisible) << at;
    }
}

}  // namespace
