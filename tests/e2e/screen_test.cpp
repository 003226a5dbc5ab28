// Glyph and colour fidelity: what the terminal shows for the reader's PC
// bytes and attribute bytes, on 16-colour, 8-colour and monochrome terminals.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

TEST(Glyphs, StatusArrowsBoxDrawingAndHelpShadeShowAsTheirUnicodeForms) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    EXPECT_EQ(terminal.At(46, 25).Codepoint, 0x2191u);
    EXPECT_EQ(terminal.At(48, 25).Codepoint, 0x2193u);
    EXPECT_EQ(terminal.TextAt(36, 25, 14), "F1: Help, \u2191/\u2193,");
    EXPECT_NE(terminal.RowText(4).find("Line 003 box \u2554\u2550\u2550\u2557 "
                                       "\u2551\u2591\u2592\u2593\u2551 \u255a\u2550\u2550\u255d "
                                       "\u2588"),
              std::string::npos)
        << terminal.RowText(4);
    EXPECT_NE(terminal.RowText(1).find("Test fixture: numbered lines"), std::string::npos);

    terminal.Send("\x1bOP");
    ASSERT_TRUE(terminal.WaitForText("- Help -"));
    terminal.WaitQuiet();
    // The shadow: column 14 of rows 4..22 and columns 14..63 of row 23, in 70h.
    std::vector<std::pair<int, int>> shadow;
    for (int row = 4; row <= 22; ++row) {
        shadow.push_back({14, row});
    }
    for (int column = 14; column <= 63; ++column) {
        shadow.push_back({column, 23});
    }
    for (auto [column, row] : shadow) {
        Cell cell = terminal.At(column, row);
        ASSERT_EQ(cell.Codepoint, 0x2593u) << column << "," << row;
        ASSERT_EQ(cell.Fg, AnsiColour(0)) << column << "," << row;
        ASSERT_EQ(cell.Bg, AnsiColour(7)) << column << "," << row;
    }
    EXPECT_EQ(terminal.TextAt(36, 4, 8), "- Help -");
    EXPECT_EQ(terminal.TextAt(20, 14, 27), "Alt-0   : move to main menu");
    Cell box = terminal.At(20, 14);
    EXPECT_EQ(box.Fg, 15);
    EXPECT_EQ(box.Bg, AnsiColour(1));
    Cell heading = terminal.At(36, 4);
    EXPECT_EQ(heading.Fg, AnsiColour(14));
    EXPECT_EQ(heading.Bg, AnsiColour(1));
}

// A tall terminal: the page has ScreenRows - 2 rows and the status row is the
// terminal's last; Esc clears all of them.
TEST(Screen, FiftyRowTerminal) {
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Rows = 50;
    ASSERT_TRUE(StartFixture(terminal, launch));
    EXPECT_EQ(StatusLineNumber(terminal), 48);
    EXPECT_NE(terminal.RowText(49).find(LineLabel(48)), std::string::npos);
    EXPECT_TRUE(KeyAndWaitForLine(terminal, "\x1b[6~", 95));
    EXPECT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 96));
    EXPECT_NE(terminal.RowText(2).find(LineLabel(49)), std::string::npos);
    terminal.Send("\x1b");
    ASSERT_TRUE(terminal.WaitExit(1000).Finished);
    ExpectTerminalRestored(terminal);
}

// Prompts, questions and messages borrow the status row in their own
// attributes, whatever the scheme: 1Eh for prompts and questions, F0h (black
// on bright white, blink being off) for messages.
TEST(Screen, PromptsQuestionsAndMessagesInTheirAttributes) {
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Args = {"9"};
    ASSERT_TRUE(StartFixture(terminal, launch));
    terminal.Send("f");
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.TextAt(1, 25, 6) == "Find: "; }));
    EXPECT_TRUE(ShowsAttribute(terminal.At(1, 25), 0x1E, false));
    terminal.Send("zzz\r");
    ASSERT_TRUE(terminal.WaitForText("    NOT FOUND   "));
    EXPECT_TRUE(ShowsAttribute(terminal.At(1, 25), 0xF0, false));
    EXPECT_TRUE(ShowsAttribute(terminal.At(16, 25), 0xF0, false));
    // The rest of the row keeps the status row (scheme 9: 30h).
    EXPECT_TRUE(ShowsAttribute(terminal.At(20, 25), 0x30, false));
    ASSERT_TRUE(WaitUntil(
        terminal, [&] { return terminal.TextAt(1, 25, 7) == " More.."; }, 4000));
    terminal.Send("pf");
    ASSERT_TRUE(terminal.WaitForText("<S>creen only or <W>hole manuscript ? "));
    EXPECT_TRUE(ShowsAttribute(terminal.At(1, 25), 0x1E, false));
}

// Without a UTF-8 locale the PC glyphs fall back to ASCII and the terminal's
// own line-drawing set: nothing on screen is a replacement character or a
// stray byte of another character set.
TEST(Glyphs, PlainFallbacksOutsideAUtf8Locale) {
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Env = {"LANG=C"};
    ASSERT_TRUE(StartFixture(terminal, launch));
    terminal.Send("\x1bOP");
    ASSERT_TRUE(terminal.WaitForText("- Help -"));
    terminal.WaitQuiet();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            uint32_t glyph = terminal.At(column, row).Codepoint;
            bool lineDrawing = (glyph >= 0x2500 && glyph <= 0x25FF) || glyph == 0x00B7;
            ASSERT_TRUE(glyph < 0x80 || lineDrawing)
                << "U+" << std::hex << glyph << " at " << std::dec << column << "," << row;
        }
    }
    EXPECT_NE(terminal.At(14, 10).Codepoint, uint32_t{' '});  // the shadow
    EXPECT_NE(terminal.At(46, 25).Codepoint, uint32_t{' '});  // the arrows
    EXPECT_NE(terminal.At(48, 25).Codepoint, uint32_t{' '});
    terminal.Send(" ");
    ASSERT_TRUE(WaitUntil(terminal, [&] { return !terminal.ScreenContains("- Help -"); }));
    EXPECT_GE(terminal.At(14, 4).Codepoint, 0x2500u);  // the box on line 3
    EXPECT_EQ(terminal.At(32, 4).Codepoint, 0x00B7u);  // the line-drawing set's middle dot
}

struct Triple {
    int Normal, Highlight, Status;
};

const Triple KSchemes[19] = {
    {0x07, 0x0E, 0x70}, {0x07, 0x0C, 0x80}, {0x07, 0x0C, 0x40}, {0x07, 0x0E, 0x80},
    {0x07, 0x0F, 0x1E}, {0x0F, 0x0E, 0x4F}, {0x02, 0x03, 0x80}, {0x0E, 0x0F, 0x1F},
    {0x03, 0x0F, 0x90}, {0x03, 0x0F, 0x30}, {0x1F, 0x1E, 0x90}, {0x1F, 0x1E, 0x70},
    {0x1F, 0x1E, 0x30}, {0x1E, 0x1F, 0x70}, {0x1A, 0x1F, 0x90}, {0x9F, 0x9E, 0x70},
    {0x5E, 0x5F, 0x40}, {0x8F, 0x8E, 0x70}, {0x6E, 0x6F, 0x40},
};

// Where the fixture shows each of the three attributes.
struct Probe {
    const char* What;
    int Column, Row;
    int Triple::*Attribute;
};
const Probe KProbes[] = {
    {"title row", 40, 1, &Triple::Status},           {"status row", 20, 25, &Triple::Status},
    {"document text", 1, 6, &Triple::Normal},        {"menu digit", 1, 2, &Triple::Highlight},
    {"highlighted word", 10, 5, &Triple::Highlight},
};

struct SchemeParam {
    const char* Term;
    int Scheme;
};

void PrintTo(const SchemeParam& param, std::ostream* out) {
    *out << param.Term << " scheme " << param.Scheme;
}

class ColourScheme : public ::testing::TestWithParam<SchemeParam> {};

TEST_P(ColourScheme, EachAttributeShowsInTheTerminalsColours) {
    const SchemeParam& param = GetParam();
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Term = param.Term;
    launch.Args = {std::to_string(param.Scheme)};
    ASSERT_TRUE(StartFixture(terminal, launch));
    ASSERT_EQ(terminal.TextAt(10, 5, 4), "bold");
    bool sixteen = !EightColours(param.Term);
    for (const Probe& probe : KProbes) {
        SCOPED_TRACE(probe.What);
        int attribute = KSchemes[param.Scheme].*probe.Attribute;
        int fg = attribute & 15;
        int bg = attribute >> 4;  // bit 7 brightens the background: blink is off
        Cell cell = terminal.At(probe.Column, probe.Row);
        if (sixteen) {
            EXPECT_EQ(cell.Fg, AnsiColour(fg));
            EXPECT_EQ(cell.Bg, AnsiColour(bg));
        } else {
            // Eight colours: a bright foreground is its colour in bold, unless
            // that is the colour of a dark background (yellow on brown).
            if ((fg & 8) == 0 || (bg & 8) != 0 || (fg & 7) != (bg & 7)) {
                EXPECT_EQ(cell.Fg, AnsiColour(fg & 7));
            }
            EXPECT_EQ(cell.Bold, (fg & 8) != 0);
            // The text must stay readable where the adapter shows it readable,
            // also where bold does not brighten.
            EXPECT_NE(cell.Fg, cell.Bg) << "attribute " << std::hex << attribute
                                        << " shows as colour " << cell.Fg << " on " << cell.Bg;
            if ((bg & 8) == 0) {
                EXPECT_EQ(cell.Bg, AnsiColour(bg));
            }
        }
    }
}

std::vector<SchemeParam> AllSchemeParams() {
    std::vector<SchemeParam> params;
    for (const char* term : {"xterm-256color", "xterm-color"}) {
        for (int scheme = 0; scheme <= 18; ++scheme) {
            params.push_back({term, scheme});
        }
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Terminals, ColourScheme, ::testing::ValuesIn(AllSchemeParams()),
                         [](const ::testing::TestParamInfo<SchemeParam>& param_info) {
                             std::string name = param_info.param.Term;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name + "_" + std::to_string(param_info.param.Scheme);
                         });

// A terminal without colours, or NO_COLOR set, runs the reader as on a
// monochrome adapter: scheme 0 (07h, 0Eh, 70h) shown as plain, bright and
// reverse text, with no colour anywhere.
struct MonoParam {
    const char* Name;
    const char* Term;
    std::vector<std::string> Env;
};

void PrintTo(const MonoParam& param, std::ostream* out) {
    *out << param.Name;
}

class Monochrome : public ::testing::TestWithParam<MonoParam> {};

TEST_P(Monochrome, ShowsTheMonochromeAttributes) {
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Term = GetParam().Term;
    launch.Env = GetParam().Env;
    ASSERT_TRUE(StartFixture(terminal, launch));
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            Cell cell = terminal.At(column, row);
            ASSERT_EQ(cell.Fg, -1) << column << "," << row;
            ASSERT_EQ(cell.Bg, -1) << column << "," << row;
        }
    }
    struct Want {
        const char* What;
        int Column, Row;
        bool Bold, Reverse;
    } wants[] = {
        {"status row", 20, 25, false, true},
        {"title row", 40, 1, false, true},
        {"document text", 1, 6, false, false},
        {"highlighted word", 10, 5, true, false},
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(want.What);
        Cell cell = terminal.At(want.Column, want.Row);
        EXPECT_EQ(cell.Bold, want.Bold);
        EXPECT_EQ(cell.Reverse, want.Reverse);
        EXPECT_FALSE(cell.Underline);
    }
    // The help box: 0Fh texts are bright, the 70h shadow reverse.
    terminal.Send("\x1bOP");
    ASSERT_TRUE(terminal.WaitForText("- Help -"));
    terminal.WaitQuiet();
    EXPECT_TRUE(terminal.At(20, 10).Bold);
    EXPECT_TRUE(terminal.At(14, 10).Reverse);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Monochrome,
                         ::testing::Values(MonoParam{"xterm_mono", "xterm-mono", {}},
                                           MonoParam{"vt220", "vt220", {}},
                                           MonoParam{"NO_COLOR", "xterm-256color", {"NO_COLOR=1"}}),
                         [](const ::testing::TestParamInfo<MonoParam>& param_info) {
                             return param_info.param.Name;
                         });

TEST(Monochrome, AnEmptyNoColorKeepsTheColours) {
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Env = {"NO_COLOR="};
    launch.Args = {"4"};
    ASSERT_TRUE(StartFixture(terminal, launch));
    EXPECT_EQ(terminal.At(20, 25).Bg, AnsiColour(1));
    EXPECT_EQ(terminal.At(20, 25).Fg, AnsiColour(14));
}

}  // namespace
}  // namespace e2e
