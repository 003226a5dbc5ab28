// The terminal front sends only what changed: scrolls, erases, merged colour
// changes, short cursor moves. After every command the screen those changes
// built must be the very screen a whole repaint gives (a SIGWINCH makes the
// front forget what the terminal shows and paint it all again).
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

struct RepaintParam {
    const char* Name;
    const char* Term;
    std::vector<std::string> Env;
    // False for a terminal that cannot hide its cursor: there the cursor
    // stays wherever the last change left it while the reader hides it.
    bool HidesCursor = true;
    int Rows = 25;
};

void PrintTo(const RepaintParam& param, std::ostream* out) {
    *out << param.Name;
}

std::vector<Cell> Cells(const PtyTerminal& terminal) {
    std::vector<Cell> cells;
    for (int row = 1; row <= terminal.Rows(); ++row) {
        for (int column = 1; column <= terminal.Cols(); ++column) {
            cells.push_back(terminal.At(column, row));
        }
    }
    return cells;
}

// The first cell where two screens differ, as "column,row", or "" when none.
// A blank shows no bold: a space drawn in a bold pen looks as an erased one.
std::string FirstDifference(const std::vector<Cell>& a, const std::vector<Cell>& b, int cols) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const Cell& x = a[i];
        const Cell& y = b[i];
        bool blank = x.Codepoint == ' ' && y.Codepoint == ' ';
        if (x.Codepoint != y.Codepoint || x.Fg != y.Fg || x.Bg != y.Bg ||
            (x.Bold != y.Bold && !blank) || x.Underline != y.Underline || x.Reverse != y.Reverse) {
            return std::to_string(i % cols + 1) + "," + std::to_string(i / cols + 1);
        }
    }
    return a.size() == b.size() ? "" : "size";
}

// The commands after which the screen is repainted and compared.
struct RepaintStep {
    const char* What;
    std::vector<Key> Keys;
    const char* Text;  // typed after the keys
};
const RepaintStep RepaintSteps[] = {
    {"PgDn", {Key::PgDn}, ""},
    {"Down", {Key::Down}, ""},
    {"Down twice", {Key::Down, Key::Down}, ""},
    {"Up", {Key::Up}, ""},
    {"PgDn twice", {Key::PgDn, Key::PgDn}, ""},
    {"PgUp", {Key::PgUp}, ""},
    {"End", {Key::End}, ""},
    {"Up at the end", {Key::Up}, ""},
    {"Home", {Key::Home}, ""},
    {"Down from the top", {Key::Down}, ""},
    {"help", {Key::F1}, ""},
    {"help closed", {Key::Space}, ""},
    {"find typed", {}, "fLine 050"},
    {"find done", {Key::Enter}, ""},
    {"Up after the find", {Key::Up}, ""},
};

class Repaint : public ::testing::TestWithParam<RepaintParam> {};

TEST_P(Repaint, TheChangesSentAddUpToTheWholeScreen) {
    const RepaintParam& param = GetParam();
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Term = param.Term;
    launch.Env = param.Env;
    launch.Rows = param.Rows;
    ASSERT_TRUE(StartFixture(terminal, launch));
    for (const RepaintStep& step : RepaintSteps) {
        SCOPED_TRACE(step.What);
        for (Key key : step.Keys) {
            std::string bytes = KeyBytes(terminal, param.Term, key);
            ASSERT_FALSE(bytes.empty()) << KeyName(key);
            terminal.Send(bytes);
            // A key at the end of its range changes nothing and writes nothing.
            terminal.WaitAnswer(30, 1000);
        }
        if (*step.Text != 0) {
            terminal.Send(step.Text);
            ASSERT_TRUE(terminal.WaitAnswer());
        }
        std::vector<Cell> sent = Cells(terminal);
        bool cursor = terminal.CursorVisible();
        int cursorRow = terminal.CursorRow();
        int cursorColumn = terminal.CursorColumn();
        std::string before = terminal.ScreenText();
        terminal.Signal(SIGWINCH);
        ASSERT_TRUE(terminal.WaitAnswer()) << "no repaint";
        EXPECT_EQ(FirstDifference(sent, Cells(terminal), terminal.Cols()), "")
            << "after the changes:\n"
            << before << "\nrepainted:\n"
            << terminal.ScreenText();
        EXPECT_EQ(terminal.CursorVisible(), cursor);
        if (cursor && param.HidesCursor) {
            EXPECT_EQ(terminal.CursorRow(), cursorRow);
            EXPECT_EQ(terminal.CursorColumn(), cursorColumn);
        }
    }
    terminal.Send("\x1b");
    EXPECT_TRUE(terminal.WaitExit(2000).Finished);
}

// Ctrl-L paints the whole screen the reader holds again, over whatever
// another program wrote; it is no key of the reader's (the help box, which
// any key closes, stays).
TEST(Repaint, CtrlLRestoresTheScreenAndChangesNothingElse) {
    struct Case {
        const char* What;
        std::string Keys;  // what is open when the screen is written over
        std::string Shown;
    } cases[] = {
        {"the page", "\x1bOB", "Line 024"},
        {"the help box", "\x1bOP", "- Press any key to exit help -"},
        {"the find prompt", "fLine 05", "Find: Line 05"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.What);
        PtyTerminal terminal;
        ASSERT_TRUE(StartFixture(terminal));
        terminal.Send(test.Keys);
        ASSERT_TRUE(terminal.WaitForText(test.Shown)) << terminal.ScreenText();
        terminal.WaitQuiet();
        std::vector<Cell> held = Cells(terminal);
        bool cursor = terminal.CursorVisible();
        int cursorRow = terminal.CursorRow();
        int cursorColumn = terminal.CursorColumn();
        terminal.WriteOver("\x1b[41m\x1b[2J\x1b[3;7Hsomeone else's text\x1b[?25h\x1b[10;1r");
        ASSERT_TRUE(terminal.ScreenContains("someone else's text"));
        terminal.Send("\x0c");
        ASSERT_TRUE(WaitUntil(terminal, [&] { return !terminal.ScreenContains("someone else"); }))
            << terminal.ScreenText();
        EXPECT_EQ(FirstDifference(held, Cells(terminal), terminal.Cols()), "")
            << terminal.ScreenText();
        EXPECT_EQ(terminal.CursorVisible(), cursor);
        if (cursor) {
            EXPECT_EQ(terminal.CursorRow(), cursorRow);
            EXPECT_EQ(terminal.CursorColumn(), cursorColumn);
        }
        EXPECT_TRUE(terminal.ScreenContains(test.Shown)) << "Ctrl-L acted as a key";
    }
}

// A terminal without bce erases to its own colours, so where the blanks are
// coloured (scheme 10: white on blue) the front writes spaces instead of
// erasing. (The emulator here always erases in the pen's colours, so only the
// bytes tell.)
TEST(Repaint, NoEraseOnATerminalWithoutBceWhereTheBlanksAreColoured) {
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Term = "tmux-256color";
    launch.Args = {"10"};
    ASSERT_TRUE(StartFixture(terminal, launch));
    terminal.ResetReceived();
    ASSERT_TRUE(KeyAndWaitForLine(terminal, KeyBytes(terminal, launch.Term, Key::PgDn), 45));
    const std::string& sent = terminal.Received();
    // tmux-256color's el, el1, ed and ech.
    for (const char* erase : {"\x1b[K", "\x1b[1K", "\x1b[J"}) {
        EXPECT_EQ(sent.find(erase), std::string::npos) << "an erase at byte " << sent.find(erase);
    }
    for (size_t at = sent.find("\x1b["); at != std::string::npos; at = sent.find("\x1b[", at + 1)) {
        size_t end = sent.find_first_not_of("0123456789", at + 2);
        EXPECT_FALSE(end != std::string::npos && end > at + 2 && sent[end] == 'X')
            << "ech at byte " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Repaint,
    ::testing::Values(RepaintParam{"xterm_256color", "xterm-256color", {}},
                      RepaintParam{"xterm_256color_50_rows", "xterm-256color", {}, true, 50},
                      RepaintParam{"xterm_8_colours", "xterm", {}},
                      RepaintParam{"tmux_256color_without_bce", "tmux-256color", {}},
                      RepaintParam{"linux", "linux", {}},
                      RepaintParam{"xterm_mono", "xterm-mono", {}, false},
                      RepaintParam{"vt220", "vt220", {}},
                      RepaintParam{"line_drawing_outside_utf8", "xterm-256color", {"LC_ALL=C"}}),
    [](const ::testing::TestParamInfo<RepaintParam>& param_info) {
        return std::string(param_info.param.Name);
    });

}  // namespace
}  // namespace e2e
