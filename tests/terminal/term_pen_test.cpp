// Pens and glyphs: how a cell looks on a terminal of 16, 8 or no colours,
// what erasing leaves with and without bce, and the bytes of a pen change.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/terminal/term_pen.h"
#include "tests/terminal/term_test_terminals.h"

namespace {

// A colour pen: terminal colours and the flags.
constexpr Pen Colours(int foreground, int background, int flags = 0) {
    // The foreground fills the low four bits and the background the next four, so Colours(15, 4)
    // is 0x4F. Nothing is masked: a colour outside 0 to 15 would spill into the bits beside it.
    return static_cast<Pen>(foreground | (background << 4) | flags);
}

struct LookCase {
    const char* Name;
    Palette Colours;
    // 0x1F41 is the character 0x41, 'A', in attribute 0x1F: foreground 15 from the low nibble and
    // PC background 1 from the high one, which the first row expects as the terminal's 4.
    uint16_t Cell;  // attribute above character
    bool Blink;
    uint32_t Glyph;
    Pen ExpectedPen;
};

// Terminal colours are ANSI-ordered: PC blue (1) is 4, PC brown (6) is 3.
const LookCase LookCases[] = {
    {"16 colours: white on blue", Palette::SixteenColours, 0x1F41, false, 'A', Colours(15, 4)},
    {"16 colours: bit 7 brightens the background", Palette::SixteenColours, 0x9E41, false, 'A',
     Colours(11, 12)},
    {"8 colours: a bright foreground is bold", Palette::EightColours, 0x1E41, false, 'A',
     Colours(3, 4, PenBold)},
    {"8 colours: a bright background shows dark", Palette::EightColours, 0xC741, false, 'A',
     Colours(7, 1)},
    {"8 colours: a bright foreground on its own dark colour changes", Palette::EightColours, 0x6E41,
     false, 'A', Colours(0, 3, PenBold)},
    {"no colours: normal", Palette::Monochrome, 0x0741, false, 'A', PlainPen},
    {"no colours: bright", Palette::Monochrome, 0x0F41, false, 'A', PlainPen | PenBold},
    {"no colours: underline", Palette::Monochrome, 0x0141, false, 'A', PlainPen | PenUnderline},
    {"no colours: reverse", Palette::Monochrome, 0x7041, false, 'A', PlainPen | PenReverse},
    {"no colours: invisible shows a blank", Palette::Monochrome, 0x0041, false, ' ', PlainPen},
    {"no colours: bit 7 blinks while blink is on", Palette::Monochrome, 0x8741, true, 'A',
     PlainPen | PenBlink},
    {"outside UTF-8 a box line is the line-drawing set", Palette::SixteenColours, 0x07C4, false,
     'q', Colours(7, 0, PenLineDrawing)},
    {"outside UTF-8 the middle dot is the last line-drawing entry", Palette::SixteenColours, 0x07FA,
     false, '~', Colours(7, 0, PenLineDrawing)},
    {"outside UTF-8 other bytes have an ASCII stand-in", Palette::SixteenColours, 0x0782, false,
     'e', Colours(7, 0)},
};

class Looks : public ::testing::TestWithParam<LookCase> {};

TEST_P(Looks, GiveThePenAndGlyph) {
    const LookCase& l = GetParam();
    Capabilities caps = CapabilitiesOf(Xterm256);
    // The last setting is false for every row, so the table covers glyphs outside UTF-8 only: 0xC4
    // is expected as 'q' with the line-drawing flag. The settings hold a pointer to caps, which
    // therefore has to live through the call.
    Look look = LookOf(LookSettings{&caps, l.Colours, false}, l.Cell, l.Blink);
    EXPECT_EQ(GlyphOf(look), l.Glyph);
    EXPECT_EQ(PenOf(look), l.ExpectedPen);
}

INSTANTIATE_TEST_SUITE_P(Cells, Looks, ::testing::ValuesIn(LookCases), CaseName<LookCase>);

// The lookup takes two steps: the PC byte picks a line-drawing letter, 0xB3 giving 'x', and the
// terminal's table must then have an entry for that letter. Without the entry the answer is 0,
// just as for a byte such as 'A' that is no line at all.
TEST(LineDrawingGlyph, NeedsTheTerminalsPairs) {
    Capabilities caps = CapabilitiesOf(Xterm256);
    EXPECT_EQ(LineDrawingGlyph(caps, 0xB3), 'x');
    caps.LineDrawing[static_cast<unsigned char>('x')] = 0;
    EXPECT_EQ(LineDrawingGlyph(caps, 0xB3), 0);
    EXPECT_EQ(LineDrawingGlyph(caps, 'A'), 0);
}

TEST(Erasing, LeavesTheBackgroundOnlyWhereTheTerminalHasBce) {
    Capabilities xterm = CapabilitiesOf(Xterm256);
    Capabilities tmux = CapabilitiesOf(Tmux256);
    Pen blue = Colours(7, 4);
    // Erased cells carry colours but no attributes, so bold drops out of the pen while both
    // colours stay.
    EXPECT_EQ(ErasePen(xterm, blue | PenBold), blue);
    EXPECT_EQ(ErasePen(tmux, blue), PlainPen);
    // A cell may be erased only if it would look the same afterwards: a blue blank passes with bce
    // and fails without it, and a blank in the terminal's own colours passes even without bce.
    // Underline and reverse show on a blank too, so they rule erasing out.
    EXPECT_TRUE(Erasable(xterm, MakeLook(' ', blue)));
    EXPECT_FALSE(Erasable(tmux, MakeLook(' ', blue)));
    EXPECT_TRUE(Erasable(tmux, MakeLook(' ', PlainPen)));
    EXPECT_FALSE(Erasable(xterm, MakeLook('x', blue)));
    EXPECT_FALSE(Erasable(xterm, MakeLook(' ', blue | PenUnderline)));
    EXPECT_FALSE(Erasable(xterm, MakeLook(' ', PlainPen | PenReverse)));
}

enum class Kind { Xterm, Tmux, NoSgr, NoOp };

// The two reduced kinds are the xterm description less a single string, so where their bytes
// differ from xterm's, that string is the reason.
Capabilities CapsFor(Kind kind) {
    Capabilities c = CapabilitiesOf(kind == Kind::Tmux ? Tmux256 : Xterm256);
    if (kind == Kind::NoSgr) {
        c.Sgr.clear();
    } else if (kind == Kind::NoOp) {
        c.Op.clear();
    }
    return c;
}

struct PenCase {
    const char* Name;
    Kind Terminal;
    int From;  // -1: unknown
    Pen To;
    std::string Expected;
};

// sgr sets all attributes afresh and takes the colours with it, which is why adding bold costs
// only its own code, while taking it away sends sgr and both colours again. Leaving line drawing
// and bold together shows \x1b(B twice: once as rmacs, once as the opening of xterm's sgr.
const PenCase PenCases[] = {
    {"unknown to colours: a reset and both colours", Kind::Xterm, -1, Colours(7, 4),
     "\x1b(B\x1b[0m\x1b[37m\x1b[44m"},
    {"the foreground alone", Kind::Xterm, Colours(7, 4), Colours(15, 4), "\x1b[97m"},
    {"the background alone", Kind::Xterm, Colours(7, 4), Colours(7, 0), "\x1b[40m"},
    {"bold added", Kind::Xterm, Colours(7, 4), Colours(7, 4, PenBold), "\x1b[1m"},
    {"bold taken away: sgr and the colours again", Kind::Xterm, Colours(7, 4, PenBold),
     Colours(7, 4), "\x1b(B\x1b[0m\x1b[37m\x1b[44m"},
    {"to the terminal's own colours: op", Kind::Xterm, Colours(7, 4), PlainPen, "\x1b[39;49m"},
    {"to the terminal's own colours without op: a reset", Kind::NoOp, Colours(7, 4), PlainPen,
     "\x1b(B\x1b[0m"},
    {"without sgr: sgr0 and the attribute", Kind::NoSgr, PlainPen | PenUnderline,
     PlainPen | PenBold, "\x1b(B\x1b[m\x1b[1m"},
    {"into the line-drawing set", Kind::Tmux, Colours(7, 0), Colours(7, 0, PenLineDrawing), "\x0e"},
    {"out of the line-drawing set: rmacs alone", Kind::Tmux, Colours(7, 0, PenLineDrawing),
     Colours(7, 0), "\x0f"},
    {"out of the line-drawing set and bold", Kind::Xterm, Colours(7, 0, PenLineDrawing | PenBold),
     Colours(7, 0), "\x1b(B\x1b(B\x1b[0m\x1b[37m\x1b[40m"},
    {"sgr sets the attributes at once", Kind::Xterm, -1, PlainPen | PenUnderline | PenReverse,
     "\x1b(B\x1b[0;4;7m"},
    {"between two line-drawing pens: the colour alone", Kind::Xterm, Colours(7, 0, PenLineDrawing),
     Colours(15, 0, PenLineDrawing), "\x1b[97m"},
    {"between two line-drawing pens with SI and SO", Kind::Tmux, Colours(7, 4, PenLineDrawing),
     Colours(7, 0, PenLineDrawing), "\x1b[40m"},
};

class PenChanges : public ::testing::TestWithParam<PenCase> {};

TEST_P(PenChanges, SendOnlyWhatDiffers) {
    const PenCase& p = GetParam();
    EXPECT_EQ(PenChange(CapsFor(p.Terminal), p.From, p.To), p.Expected);
}

INSTANTIATE_TEST_SUITE_P(Pens, PenChanges, ::testing::ValuesIn(PenCases), CaseName<PenCase>);

// The sgr strings are kept between pen changes; a terminal description
// changed meanwhile (another entry, or TERM read again) gets its own.
TEST(PenChange, KeptSgrStringsBelongToTheirTerminal) {
    const Capabilities xterm = CapsFor(Kind::Xterm);
    const Capabilities tmux = CapsFor(Kind::Tmux);
    const Pen underlined = PlainPen | PenUnderline;
    // The first round fills what is kept; in the second, each terminal asks again after the other
    // has had its turn, when a string kept without regard to its terminal would come back wrong.
    // The two can be told apart: xterm selects the character set before the attributes, tmux ends
    // with SI.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(PenChange(xterm, -1, underlined), "\x1b(B\x1b[0;4m");
        EXPECT_EQ(PenChange(tmux, -1, underlined), "\x1b[0;4m\x0f");
    }
}

}  // namespace
