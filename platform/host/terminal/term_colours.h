// How a PC attribute byte looks on a terminal: colours for a colour adapter on
// a terminal with 16 or with 8 colours, and the text styles a monochrome
// adapter shows on a terminal without colours.
#pragma once

#include <cstdint>

// Colours are terminal colour numbers in the ANSI order (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8..15 the bright ones).
struct TermStyle {
    uint8_t Foreground;
    uint8_t Background;
    bool Bold;
    bool Underline;
    bool Reverse;
    bool Blink;
    bool Invisible;  // the cell shows as a blank
};

// A PC colour number (0 black, 1 blue, .. 6 brown, 7 light grey, 8..15 bright)
// as a terminal colour number.
uint8_t TerminalColour(uint8_t pcColour);

// A colour adapter's attribute with blink off, so bit 7 brightens the
// background. With 16 or more terminal colours the mapping is exact; with
// fewer, a bright foreground becomes bold and a bright background its dark one;
// where the two would then fall on the same colour, one of them changes so
// that the text stays readable.
TermStyle ColourStyle(uint8_t attribute, int terminalColours);

// A monochrome adapter's attribute: 07h normal, 0Fh bright, 01h underline,
// 70h reverse, 00h invisible; while `blinkEnabled`, bit 7 blinks.
TermStyle MonochromeStyle(uint8_t attribute, bool blinkEnabled);
