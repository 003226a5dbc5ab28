// Attribute bytes as terminal colours and styles.
#include "platform/host/terminal/term_colours.h"

uint8_t TerminalColour(uint8_t pcColour) {
    // The PC orders blue, green, red as bits 0, 1, 2; the terminal red, green,
    // blue: swap bits 0 and 2, keep green and the intensity bit.
    uint8_t c = pcColour & 0x0F;
    return static_cast<uint8_t>((c & 0x0A) | ((c & 1) << 2) | ((c & 4) >> 2));
}

TermStyle ColourStyle(uint8_t attribute, int terminalColours) {
    uint8_t foreground = attribute & 0x0F;
    uint8_t background = (attribute >> 4) & 0x0F;  // bit 7 as the bright background
    TermStyle style{};
    if (terminalColours >= 16) {
        style.Foreground = TerminalColour(foreground);
        style.Background = TerminalColour(background);
        return style;
    }
    style.Foreground = TerminalColour(foreground & 7);
    style.Background = TerminalColour(background & 7);
    style.Bold = (foreground & 8) != 0;
    // A bright background whose dark form is the text's own colour would hide
    // the text (black on dark grey, the status row of several schemes): take
    // light grey instead, or black under light grey text.
    if ((background & 8) != 0 && style.Background == style.Foreground && !style.Bold) {
        style.Background = style.Foreground == 7 ? 0 : 7;
    }
    // A bright foreground on its own dark colour (yellow on brown, white on
    // light grey) shows only where bold brightens: take black text on the
    // light colours (green, yellow, cyan, light grey) and light grey on the
    // dark ones, which also keeps it apart from white text on the same
    // background. The PC's own same-colour pairs stay hidden, as meant.
    if (style.Bold && (background & 8) == 0 && style.Foreground == style.Background) {
        const bool lightBackground = style.Background == 2 || style.Background == 3 ||
                                     style.Background == 6 || style.Background == 7;
        style.Foreground = lightBackground ? 0 : 7;
    }
    return style;
}

TermStyle MonochromeStyle(uint8_t attribute, bool blinkEnabled) {
    // The monochrome adapter knows four looks, chosen by the low three bits
    // of the foreground and the background: black on light grey is reverse,
    // black on anything else shows nothing, foreground 1 underlines, and every
    // other pair is normal text.
    uint8_t foreground = attribute & 7;
    uint8_t background = (attribute >> 4) & 7;
    TermStyle style{};
    style.Foreground = 7;
    style.Background = 0;
    if (foreground == 0) {
        if (background == 7) {
            style.Reverse = true;
        } else {
            style.Invisible = true;
        }
    } else if (foreground == 1) {
        style.Underline = true;
    }
    style.Bold = (attribute & 8) != 0 && !style.Invisible;
    style.Blink = blinkEnabled && (attribute & 0x80) != 0 && !style.Invisible;
    return style;
}
