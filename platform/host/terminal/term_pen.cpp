// Cell to pen and glyph, what erasing leaves, and pen changes.
#include "platform/host/terminal/term_pen.h"

#include <cwchar>

#include "document/code_page_437.h"
#include "platform/host/terminal/term_colours.h"
#include "platform/host/terminal/term_params.h"

namespace {

// The attribute strings a pen has but the pen set has not.
void AppendAttributesAdded(std::string& s, const Capabilities& c, Pen missing) {
    // `missing` holds only flags that are off now, as each string here switches its attribute on;
    // switching one off takes rmacs or a reset in AppendPenChange.
    if (missing & PenBold) {
        s += c.Bold;
    }
    if (missing & PenUnderline) {
        s += c.Smul;
    }
    if (missing & PenReverse) {
        s += c.Rev;
    }
    if (missing & PenBlink) {
        s += c.Blink;
    }
    if (missing & PenLineDrawing) {
        s += c.Smacs;
    }
}

// The colour part of a pen change, from the pen `have` after its attributes.
void AppendColoursChanged(std::string& s, const Capabilities& c, Pen have, Pen to) {
    if ((to & PenDefaultColours) != 0) {
        // Where op is empty this adds nothing, so AppendPenChange forces a reset beforehand and
        // `have` arrives here with default colours already.
        if ((have & PenDefaultColours) == 0) {
            s += c.Op;
        }
        return;
    }
    // Under default colours the low byte names no real colour: from PlainPen to pen 0x00 the
    // nibbles match, yet both setaf 0 and setab 0 must be sent.
    bool known = (have & PenDefaultColours) == 0;
    if (!known || (have & 0x0F) != (to & 0x0F)) {
        AppendFilled(s, c.Setaf, to & 0x0F);
    }
    if (!known || (have & 0xF0) != (to & 0xF0)) {
        // From pen 0x1E to 0x17 the high nibble stays 1, so only setaf 7 goes out and this is
        // skipped.
        AppendFilled(s, c.Setab, (to >> 4) & 0x0F);
    }
}

// sgr with the attributes of `to`, all others off; kept by the attributes,
// as an evaluation of sgr is long and a screen has few of them.
struct SgrEntry {
    // Part of the key: capabilities with another sgr string refill the slot.
    std::string Sgr;
    Pen Attributes = 0;
    std::string Result;
};
SgrEntry SgrMemo[32];

// The reference points into the shared memo and holds until the same slot is refilled, so the
// caller appends it at once.
const std::string& SgrFor(const Capabilities& c, Pen to) {
    Pen attributes = to & (PenAttributes | PenLineDrawing);
    // The five flags sit in bits 8 to 12, so each combination has a slot of its own: bold with
    // reverse is 0x500, slot 5.
    SgrEntry& entry = SgrMemo[(attributes >> 8) & 31];
    if (entry.Attributes != attributes || entry.Sgr != c.Sgr || entry.Result.empty()) {
        // The order is terminfo's for sgr: standout, underline, reverse, blink, dim, bold,
        // invisible, protected, alternate character set.
        long params[9] = {0,
                          (to & PenUnderline) ? 1L : 0L,
                          (to & PenReverse) ? 1L : 0L,
                          (to & PenBlink) ? 1L : 0L,
                          0,
                          (to & PenBold) ? 1L : 0L,
                          0,
                          0,
                          (to & PenLineDrawing) ? 1L : 0L};
        entry.Result = WithoutPadding(FillParams(c.Sgr, params, 9));
        entry.Sgr = c.Sgr;
        entry.Attributes = attributes;
    }
    return entry.Result;
}

}  // namespace

char LineDrawingGlyph(const Capabilities& caps, uint8_t c) {
    // Each byte with the VT100 line-drawing character that stands for it.
    static const uint8_t bytes[] =
        "\xB3\xBA\xC4\xCD\xDA\xC9\xD5\xD6\xBF\xBB\xB8\xB7\xC0\xC8\xD4\xD3"
        "\xD9\xBC\xBE\xBD\xC3\xCC\xC6\xC7\xB4\xB9\xB5\xB6\xC2\xCB\xD1\xD2"
        "\xC1\xCA\xCF\xD0\xC5\xCE\xD8\xD7\xB0\xB1\xB2\xDB\x18\x1E\x19\x1F"
        "\x1A\x10\x1B\x11\x04\x9C\xE3\xF1\xF2\xF3\xF8\x07\xF9\xFA";
    static const char lineDrawing[] =
        "xxqqllllkkkkmmmm"
        "jjjjttttuuuuwwww"
        "vvvvnnnnaaa0--.."
        "++,,`}{gzyf~~~";
    static_assert(sizeof bytes == sizeof lineDrawing, "one line-drawing character per byte");
    // The bound leaves out the closing NUL of the string literal, so byte 0 finds no match and
    // gives 0.
    for (size_t i = 0; i + 1 < sizeof bytes; ++i) {
        if (bytes[i] == c) {
            return caps.LineDrawing[static_cast<unsigned char>(lineDrawing[i])];
        }
    }
    return 0;
}

Look LookOf(const LookSettings& settings, uint16_t cell, bool blink) {
    uint8_t character = static_cast<uint8_t>(cell & 0xFF);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    bool monochrome = settings.Colours == Palette::Monochrome;
    TermStyle style =
        monochrome ? MonochromeStyle(attribute, blink)
                   : ColourStyle(attribute, settings.Colours == Palette::SixteenColours ? 16 : 8);
    // Foreground 14 on background 1 packs to 0x1E. A monochrome pen keeps its colour bits at zero,
    // so equal pens compare equal.
    Pen pen = monochrome
                  ? PlainPen
                  : static_cast<Pen>((style.Foreground & 0x0F) | ((style.Background & 0x0F) << 4));
    pen |= style.Bold ? PenBold : 0;
    pen |= style.Underline ? PenUnderline : 0;
    pen |= style.Reverse ? PenReverse : 0;
    pen |= style.Blink ? PenBlink : 0;
    uint32_t glyph = ' ';
    if (!style.Invisible) {
        glyph = static_cast<uint32_t>(Cp437ToAscii(character));
        if (settings.Utf8) {
            uint32_t wide = Cp437ToUnicode(character);
            if (wcwidth(static_cast<wchar_t>(wide)) == 1) {
                glyph = wide;
            }
        } else if (char line = LineDrawingGlyph(*settings.Caps, character)) {
            glyph = static_cast<unsigned char>(line);
            pen |= PenLineDrawing;
        }
    }
    // Tested on the final glyph, so invisible cells and characters that map to a space count too;
    // underline and reverse stay, as they show on a blank.
    if (glyph == ' ') {
        pen = static_cast<Pen>(pen & ~PenUnseenOnBlank);
    }
    return MakeLook(glyph, pen);
}

void AppendPenChange(std::string& s, const Capabilities& c, int from, Pen to) {
    bool colours = (to & PenDefaultColours) == 0;
    Pen toAttributes = to & (PenAttributes | PenLineDrawing);
    Pen old = from < 0 ? PlainPen : static_cast<Pen>(from);
    // Leaving the line-drawing set alone has a string of its own.
    if (from >= 0 && (old & PenLineDrawing) != 0 && (to & PenLineDrawing) == 0 &&
        !c.Rmacs.empty()) {
        s += c.Rmacs;
        // Clearing the flag keeps the reset test below from counting line drawing as an attribute
        // still to be removed.
        old = static_cast<Pen>(old & ~PenLineDrawing);
    }
    // Attributes only go by a reset; so do default colours without op.
    bool reset = from < 0 || (old & ~toAttributes & (PenAttributes | PenLineDrawing)) != 0;
    if (!reset && !colours && (old & PenDefaultColours) == 0 && c.Op.empty()) {
        reset = true;
    }
    Pen have = old;
    if (reset && !c.Sgr.empty()) {
        s += SgrFor(c, to);
        // sgr has set every attribute wanted, so none is added below, but the colours count as
        // lost and are sent again.
        have = toAttributes | PenDefaultColours;
    } else if (reset) {
        s += c.Sgr0;
        have = PenDefaultColours;
    }
    AppendAttributesAdded(s, c, toAttributes & ~have);
    // Colours come last because a reset drops them: bold 0x11E to 0x01E resets, then sends setaf
    // 14 and setab 1 although neither colour changed.
    AppendColoursChanged(s, c, have, to);
}

std::string PenChange(const Capabilities& c, int from, Pen to) {
    std::string s;
    AppendPenChange(s, c, from, to);
    return s;
}
