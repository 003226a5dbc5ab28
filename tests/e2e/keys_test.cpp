// Key fidelity: every key of the viewer's dispatch tables, sent as the bytes
// that xterm, tmux and the Linux console send for it, does on screen what its
// command does. The fixture has 100 lines on a 25-row screen (23 rows a page).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

// A key and the bottom line the status row shows after it.
struct Step {
    Key Which;
    int Line;
};

struct KeyCase {
    const char* Name;
    std::vector<Step> Steps;  // the last but one (or only) step's key is the key under test
};

// A key without a command is followed by Down: the 24 shows it did nothing.
const KeyCase KKeyCases[] = {
    {"Down", {{Key::Down, 24}}},
    {"Space", {{Key::Space, 24}}},
    {"AltD", {{Key::AltD, 24}}},
    {"AltF9", {{Key::AltF9, 24}}},
    {"Up", {{Key::Down, 24}, {Key::Up, 23}}},
    {"AltF1", {{Key::Down, 24}, {Key::AltF1, 23}}},
    {"PgDn", {{Key::PgDn, 45}}},
    {"AltF10", {{Key::PgDn, 45}, {Key::AltF10, 67}}},
    {"PgUp", {{Key::PgDn, 45}, {Key::PgDn, 67}, {Key::PgUp, 45}}},
    {"AltF2", {{Key::PgDn, 45}, {Key::PgDn, 67}, {Key::AltF2, 45}}},
    {"Home", {{Key::PgDn, 45}, {Key::PgDn, 67}, {Key::Home, 23}}},
    {"CtrlPgUp", {{Key::PgDn, 45}, {Key::PgDn, 67}, {Key::CtrlPgUp, 23}}},
    {"CtrlF10", {{Key::PgDn, 45}, {Key::PgDn, 67}, {Key::CtrlF10, 23}}},
    {"End", {{Key::End, 100}}},
    {"CtrlPgDn", {{Key::CtrlPgDn, 100}}},
    {"ShiftF3", {{Key::ShiftF3, 100}}},
    {"AltF8", {{Key::AltF8, 100}}},
    {"Alt1", {{Key::Alt1, 62}}},
    {"Alt2", {{Key::Alt2, 82}}},
    {"ShiftF5", {{Key::ShiftF5, 62}}},
    {"ShiftF6", {{Key::ShiftF6, 82}}},
    {"Alt0", {{Key::PgDn, 45}, {Key::Alt0, 23}}},
    // The fixture has two links: Alt-3 .. Alt-9 and Shift-F7 (Alt-3) find none.
    {"Alt3", {{Key::Alt3, 23}, {Key::Down, 24}}},
    {"ShiftF7", {{Key::ShiftF7, 23}, {Key::Down, 24}}},
    {"Alt4", {{Key::Alt4, 23}, {Key::Down, 24}}},
    {"Alt5", {{Key::Alt5, 23}, {Key::Down, 24}}},
    {"Alt6", {{Key::Alt6, 23}, {Key::Down, 24}}},
    {"Alt7", {{Key::Alt7, 23}, {Key::Down, 24}}},
    {"Alt8", {{Key::Alt8, 23}, {Key::Down, 24}}},
    {"Alt9", {{Key::Alt9, 23}, {Key::Down, 24}}},
    // Keys of the field editor have no command in the viewer.
    {"Left", {{Key::Left, 23}, {Key::Down, 24}}},
    {"Right", {{Key::Right, 23}, {Key::Down, 24}}},
    {"Ins", {{Key::Ins, 23}, {Key::Down, 24}}},
    {"Del", {{Key::Del, 23}, {Key::Down, 24}}},
    {"Enter", {{Key::Enter, 23}, {Key::Down, 24}}},
    {"Backspace", {{Key::Backspace, 23}, {Key::Down, 24}}},
    {"Tab", {{Key::Tab, 23}, {Key::Down, 24}}},
};

struct KeyParam {
    const char* Term;
    const KeyCase* Test;
};

void PrintTo(const KeyParam& param, std::ostream* out) {
    *out << param.Term << " " << param.Test->Name;
}

std::vector<KeyParam> AllKeyParams() {
    std::vector<KeyParam> params;
    for (const char* term : KKeyboardTerminals) {
        for (const KeyCase& test : KKeyCases) {
            bool sendable = true;
            for (const Step& step : test.Steps) {
                sendable = sendable && TerminalHasKey(term, step.Which);
            }
            if (sendable) {
                params.push_back({term, &test});
            }
        }
    }
    return params;
}

class KeyFidelity : public ::testing::TestWithParam<KeyParam> {};

TEST_P(KeyFidelity, KeyActsOnTheScreen) {
    const KeyParam& param = GetParam();
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Term = param.Term;
    ASSERT_TRUE(StartFixture(terminal, launch));
    ASSERT_EQ(StatusLineNumber(terminal), 23);
    for (const Step& step : param.Test->Steps) {
        SCOPED_TRACE(KeyName(step.Which));
        EXPECT_TRUE(
            KeyAndWaitForLine(terminal, KeyBytes(terminal, param.Term, step.Which), step.Line))
            << "status row shows line " << StatusLineNumber(terminal) << "\n"
            << terminal.ScreenText();
        // Row 2 holds the page's top line, row 24 its bottom line.
        EXPECT_NE(terminal.RowText(2).find(LineLabel(step.Line - 22)), std::string::npos)
            << terminal.RowText(2);
        EXPECT_NE(terminal.RowText(24).find(LineLabel(step.Line)), std::string::npos)
            << terminal.RowText(24);
        EXPECT_EQ(terminal.TextAt(1, 25, 7), step.Line == FixtureLines ? " End   " : " More..");
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyFidelity, ::testing::ValuesIn(AllKeyParams()),
                         [](const ::testing::TestParamInfo<KeyParam>& param_info) {
                             std::string name = std::string(param_info.param.Term) + "_" +
                                                param_info.param.Test->Name;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// The typed keys of the dispatch table, as every terminal sends them.
TEST(TypedKeys, DigitsFindRepeatAndKeysWithoutACommand) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, int>> Steps;  // keys, then the bottom line
    } cases[] = {
        {"digit 1 follows the menu entry", {{"1", 62}}},
        {"digit 2", {{"2", 82}}},
        {"digit 3 has no entry", {{"3", 23}, {" ", 24}}},
        {"digit 0 is no menu key", {{"0", 23}, {" ", 24}}},
        {"x does nothing", {{"x", 23}, {"X", 23}, {" ", 24}}},
        {"find, then repeat", {{"f", 23}, {"Line 05\r", 62}, {"r", 63}, {"R", 64}}},
        {"repeat before any find", {{"r", 23}, {" ", 24}}},
        // xterm sends cursor keys as CSI or SS3 by the mode it is in: both work.
        {"cursor keys in either mode",
         {{"\x1b[B", 24},
          {"\x1bOB", 25},
          {"\x1b[A", 24},
          {"\x1b[F", 100},
          {"\x1b[H", 23},
          {"\x1bOF", 100},
          {"\x1bOH", 23}}},
        // The tty neither signals nor stops output on these: they are keys.
        {"Ctrl-C", {{"\x03", 23}, {" ", 24}}},
        {"Ctrl-Z", {{"\x1a", 23}, {" ", 24}}},
        {"Ctrl-backslash", {{"\x1c", 23}, {" ", 24}}},
        {"Ctrl-S then Ctrl-Q", {{"\x13", 23}, {" ", 24}, {"\x11", 24}, {" ", 25}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        PtyTerminal terminal;
        ASSERT_TRUE(StartFixture(terminal));
        for (const auto& [keys, line] : test.Steps) {
            EXPECT_TRUE(KeyAndWaitForLine(terminal, keys, line))
                << keys << ": line " << StatusLineNumber(terminal) << "\n"
                << terminal.ScreenText();
        }
    }
}

// The print dialog writes the whole document to a file in the working folder.
TEST(TypedKeys, PrintToFileWritesTheDocument) {
    char dirTemplate[] = "/tmp/docreader-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Cwd = dir;
    ASSERT_TRUE(StartFixture(terminal, launch));
    struct DialogStep {
        const char* Keys;
        const char* Prompt;  // what the status row then shows at column 1
    } steps[] = {
        {"p", "Send to <P>rinter or <F>ile ? "},
        {"f", "<S>creen only or <W>hole manuscript ? "},
        {"w", "Send special style characters to file ? (Y/N) "},
        {"n", "Send to file: OUTFILE"},
    };
    for (const DialogStep& step : steps) {
        terminal.Send(step.Keys);
        std::string want = step.Prompt;
        EXPECT_TRUE(WaitUntil(
            terminal, [&] { return terminal.RowText(25).compare(0, want.size(), want) == 0; }))
            << step.Keys << ": " << terminal.RowText(25);
    }
    terminal.Send("\r");
    EXPECT_TRUE(WaitUntil(terminal, [&] { return terminal.TextAt(1, 25, 7) == " More.."; }));
    terminal.Send("\x1b");
    EXPECT_EQ(terminal.WaitExit(1000).Code, 0);
    FILE* file = std::fopen((dir + "/OUTFILE").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string written;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        written.append(buffer, n);
    }
    std::fclose(file);
    EXPECT_NE(written.find("Line 050\r\nLine 051\r\n"), std::string::npos);
    EXPECT_NE(written.find("Line 100"), std::string::npos);
    std::system(("rm -rf '" + dir + "'").c_str());
}

class PerTerminal : public ::testing::TestWithParam<const char*> {
  protected:
    std::string Bytes(Key key) { return KeyBytes(Terminal_, GetParam(), key); }
    void Press(Key key) { Terminal_.Send(Bytes(key)); }
    PtyTerminal Terminal_;
};

// The find prompt's field, edited with every editing key; Enter then finds
// the text and puts its line on row 12.
TEST_P(PerTerminal, FindPromptFieldTakesTheEditingKeys) {
    ReaderLaunch launch;
    launch.Term = GetParam();
    ASSERT_TRUE(StartFixture(Terminal_, launch));
    auto field = [&] { return Terminal_.TextAt(7, 25, 28); };
    auto shows = [&](const std::string& text) {
        std::string want = text + std::string(28 - text.size(), ' ');
        bool ok = WaitUntil(Terminal_, [&] { return field() == want; });
        EXPECT_TRUE(ShowsAttribute(Terminal_.At(7, 25), 0x1F, EightColours(GetParam())));
        EXPECT_TRUE(Terminal_.CursorVisible());
        EXPECT_EQ(Terminal_.CursorRow(), 25);
        return ok;
    };
    Terminal_.Send("f");
    ASSERT_TRUE(WaitUntil(Terminal_, [&] { return Terminal_.TextAt(1, 25, 6) == "Find: "; }));
    Terminal_.Send("Lne 05X");
    EXPECT_TRUE(shows("Lne 05X"));
    Press(Key::Home);
    Press(Key::Right);
    Terminal_.Send("i");
    EXPECT_TRUE(shows("Line 05X"));
    EXPECT_EQ(Terminal_.CursorColumn(), 7 + 2);
    Press(Key::End);
    Press(Key::Backspace);
    EXPECT_TRUE(shows("Line 05"));
    Press(Key::Tab);
    Press(Key::Home);
    Terminal_.Send("Q");
    EXPECT_TRUE(shows("QLine 05"));
    Press(Key::Left);
    Press(Key::Del);
    EXPECT_TRUE(shows("Line 05"));
    EXPECT_EQ(Terminal_.CursorColumn(), 7);
    // Overwrite: the 5 is typed over, the 0 goes after the text.
    Press(Key::Ins);
    Press(Key::End);
    Press(Key::Left);
    Terminal_.Send("50");
    EXPECT_TRUE(shows("Line 050"));
    Press(Key::Enter);
    EXPECT_TRUE(WaitUntil(Terminal_, [&] { return StatusLineNumber(Terminal_) == 62; }))
        << Terminal_.ScreenText();
    EXPECT_EQ(Terminal_.TextAt(1, 12, 8), "Line 050");
    EXPECT_TRUE(ShowsAttribute(Terminal_.At(1, 12), 0x1A, EightColours(GetParam())));
    EXPECT_FALSE(Terminal_.CursorVisible());
}

// Esc in the find prompt leaves it without a search; Esc again quits at once.
TEST_P(PerTerminal, EscLeavesThePromptThenQuitsAtOnce) {
    ReaderLaunch launch;
    launch.Term = GetParam();
    ASSERT_TRUE(StartFixture(Terminal_, launch));
    Terminal_.Send("f");
    ASSERT_TRUE(WaitUntil(Terminal_, [&] { return Terminal_.TextAt(1, 25, 6) == "Find: "; }));
    Terminal_.Send("Line 090");
    Press(Key::Esc);
    ASSERT_TRUE(WaitUntil(Terminal_, [&] { return Terminal_.TextAt(1, 25, 7) == " More.."; }));
    EXPECT_EQ(StatusLineNumber(Terminal_), 23);
    Press(Key::Esc);
    // Loosely "at once" for a person: well within a second.
    ExitStatus status = Terminal_.WaitExit(1000);
    ASSERT_TRUE(status.Finished) << "Esc did not act at once";
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(Terminal_);
}

// F1 shows the help box; the key that ends it has no effect of its own.
TEST_P(PerTerminal, F1ShowsHelpAndAnyKeyReturns) {
    ReaderLaunch launch;
    launch.Term = GetParam();
    ASSERT_TRUE(StartFixture(Terminal_, launch));
    ASSERT_TRUE(KeyAndWaitForLine(Terminal_, Bytes(Key::Down), 24));
    std::string page = Terminal_.ScreenText();
    Press(Key::F1);
    ASSERT_TRUE(Terminal_.WaitForText("- Help -")) << Terminal_.ScreenText();
    Terminal_.WaitQuiet();
    Press(Key::PgDn);
    ASSERT_TRUE(WaitUntil(Terminal_, [&] { return !Terminal_.ScreenContains("- Help -"); }));
    EXPECT_EQ(Terminal_.ScreenText(), page);
    ASSERT_TRUE(KeyAndWaitForLine(Terminal_, Bytes(Key::Down), 25));
}

// Keys that follow each other quickly stay apart: an Esc sent a little after
// the keys before it quits, and one sent just before another key is not Alt-x.
TEST_P(PerTerminal, EscIsNeverTakenForAltWhenKeysComeQuickly) {
    ReaderLaunch launch;
    launch.Term = GetParam();
    ASSERT_TRUE(StartFixture(Terminal_, launch));
    for (int i = 0; i < 3; ++i) {
        Press(Key::Down);
        usleep(2000);
    }
    Press(Key::Esc);
    usleep(100000);
    Terminal_.Send("d");  // Alt-D would be one line forward instead of quitting
    ExitStatus status = Terminal_.WaitExit(1000);
    ASSERT_TRUE(status.Finished) << "Esc followed by d was not Esc\n" << Terminal_.ScreenText();
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(Terminal_);
}

// ESCDELAY sets how long a lone Esc waits for the rest of a key: the bytes
// of Down split by a slow link stay Down within it, and are Esc and two
// letters after it. Without it, a 40 ms gap still keeps Down whole.
TEST(EscapeDelay, SetsHowLongAnEscWaitsForTheRestOfAKey) {
    struct Case {
        const char* What;
        std::vector<std::string> Env;
        int GapMs;
        bool Down;
    } cases[] = {
        {"ESCDELAY=200, 150 ms apart", {"ESCDELAY=200"}, 150, true},
        {"default, 40 ms apart", {}, 40, true},
        {"ESCDELAY=20, 60 ms apart", {"ESCDELAY=20"}, 60, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.What);
        PtyTerminal terminal;
        ReaderLaunch launch;
        launch.Env = test.Env;
        ASSERT_TRUE(StartFixture(terminal, launch));
        terminal.Send("\x1b");
        usleep(static_cast<useconds_t>(test.GapMs) * 1000);
        terminal.Send("[B");
        if (test.Down) {
            ASSERT_TRUE(WaitUntil(terminal, [&] { return StatusLineNumber(terminal) == 24; }))
                << terminal.ScreenText();
            EXPECT_FALSE(terminal.WaitExit(0).Finished);
        } else {
            ExitStatus status = terminal.WaitExit(2000);
            ASSERT_TRUE(status.Finished) << "the Esc did not quit";
            EXPECT_EQ(status.Code, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PerTerminal, ::testing::ValuesIn(KKeyboardTerminals),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                             std::string name = param_info.param;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace e2e
