// Every way out leaves the terminal as it was found (cooked mode, cursor
// visible, normal screen, default colours), and a terminal the reader cannot
// use is refused with one line on stderr before anything is drawn.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

// Runs the reader on a pseudo-terminal, ends it by keys, signals or arguments it does not accept,
// and checks the exit status, what is left on the screen and the tty mode. Tests that need a
// running reader start it with StartFixture or StartReader, which fail without a first screen;
// tests of a program that ends before drawing call Start on the terminal directly. WaitExit comes
// before the checks of the final state, and its Finished is asserted first. SIGINT, SIGTERM and
// SIGHUP must lead to an ordinary exit with status 255, while crash signals must still end the
// process as signals.
TEST(Exit, EscClearsAndRestoresTheTerminal) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    // Shows that the reader did change the terminal; without this the check for a restored one
    // could pass on a reader that never touched it.
    EXPECT_TRUE(terminal.AltScreen());
    EXPECT_FALSE(terminal.CursorVisible());
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(1000);
    ASSERT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled);
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
    EXPECT_FALSE(terminal.ScreenContains("Line 0"));
}

// Where there is no alternate screen the shut-down's screen stays in view:
// cleared, with the cursor home and visible; an end without the shut-down
// (Ctrl-Break) leaves the page in view and the cursor at the bottom, where
// the "^C" line goes.
TEST(Exit, WithoutAnAlternateScreenTheLastScreenStaysInView) {
    struct Case {
        const char* Name;
        bool Break;
        bool Cleared;
        // Counted from 1: row 1 is the home position, row 25 the bottom of the screen.
        int CursorRow;
    };
    for (const Case& c : {Case{"Esc", false, true, 1}, Case{"Ctrl-Break", true, false, 25}}) {
        SCOPED_TRACE(c.Name);
        PtyTerminal terminal;
        ReaderLaunch launch;
        // The linux terminal type has no alternate screen, so the last thing written is what stays
        // visible.
        launch.Term = "linux";
        ASSERT_TRUE(StartFixture(terminal, launch));
        if (c.Break) {
            terminal.Signal(SIGINT);
        } else {
            terminal.Send("\x1b");
        }
        ExitStatus status = terminal.WaitExit(1000);
        ASSERT_TRUE(status.Finished);
        // Tests both directions: the page must be gone after Esc and must still be there after
        // Ctrl-Break.
        EXPECT_EQ(terminal.ScreenContains("Line 0"), !c.Cleared) << terminal.ScreenText();
        EXPECT_EQ(terminal.CursorRow(), c.CursorRow);
        EXPECT_EQ(terminal.CursorColumn(), 1);
        ExpectTerminalRestored(terminal);
    }
}

// A scroll region kept from the last scroll is undone on the way out: a line
// feed on the bottom row then scrolls the whole screen again.
TEST(Exit, AScrollRegionKeptFromAScrollIsUndone) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    // The Down key, to make the reader scroll. Its answer is awaited so that the scroll is done
    // before Esc ends the program.
    terminal.Send("\x1b[B");
    ASSERT_TRUE(terminal.WaitAnswer());
    terminal.Send("\x1b");
    ASSERT_TRUE(terminal.WaitExit(1000).Finished);
    ExpectTerminalRestored(terminal);
    // Writes as a following program would: "first" on the top row, then a line feed on row 25.
    // With a scroll region still set that left out the top row, "first" would stay where it is.
    terminal.WriteOver("\x1b[Hfirst\x1b[25H\n");
    terminal.WaitQuiet();
    // rfind with position 0 matches only at the start of the row, so a result of 0 would mean that
    // "first" is still there.
    EXPECT_NE(terminal.RowText(1).rfind("first", 0), 0u) << "the top row did not scroll";
}

TEST(Exit, TheDeliveredReaderStartsWithItsManualAndQuitsCleanly) {
    PtyTerminal terminal;
    // StartReader is called directly because StartFixture would put the fixture in place of the
    // default program.
    ASSERT_TRUE(StartReader(terminal, ReaderLaunch{})) << terminal.ScreenText();
    EXPECT_NE(terminal.RowText(1), std::string(80, ' ')) << "no title row";
    EXPECT_EQ(terminal.TextAt(1, 25, 7), " More..");
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(1000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
}

// A crash still gives the terminal back before the signal ends the program.
TEST(Exit, CrashSignalsRestoreTheTerminal) {
    // A failed assertion in the helper leaves only the helper, so the other signals are still
    // tried; its trace names the signal that failed.
    for (int signalNumber : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
        ExpectSignalEndsItRestored(signalNumber);
    }
}

// Holds nothing; it only gives the tests their parameter type.
class BadColourNumber : public ::testing::TestWithParam<const char*> {};

TEST_P(BadColourNumber, IsToldOnTheNormalScreen) {
    PtyTerminal terminal;
    Launch launch;
    launch.Argv = {FixtureReader(), GetParam()};
    ASSERT_FALSE(launch.Argv[0].empty());
    // Not StartFixture, which would wait for a first screen that does not come when the reader
    // only prints its message and ends.
    ASSERT_TRUE(terminal.Start(launch));
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished);
    // A bad colour number is told to the user but is no failure: the status is 0, unlike the 2 of
    // a usage error.
    EXPECT_EQ(status.Code, 0);
    EXPECT_TRUE(terminal.ScreenContains("Valid colours 0..18")) << terminal.ScreenText();
    ExpectTerminalRestored(terminal);
}

// 19 and -1 lie just outside the range, and 5x starts with a valid number. 4294967296 is 2 to the
// power 32, which would become a valid 0 if cut to 32 bits. --HELP and -h are not taken for --help
// and count as bad numbers.
INSTANTIATE_TEST_SUITE_P(Arguments, BadColourNumber,
                         ::testing::Values("19", "-1", "x", "5x", "4294967296", "", "--HELP",
                                           "-h"));

TEST(ColourNumber, SignAndHexFormsAndTwoArguments) {
    struct Case {
        std::vector<std::string> Args;
        // The low four bits of the attribute are the foreground, the high four the background: 4Fh
        // gives 15 on 4, 40h gives 0 on 4 and 70h gives 0 on 7.
        int StatusFg, StatusBg;  // PC colours of the status row
    } cases[] = {
        {{"+5"}, 15, 4},  // scheme 5: 4Fh
        {{"$5"}, 15, 4},
        {{"  18"}, 0, 4},    // scheme 18: 40h
        {{"3", "4"}, 0, 7},  // both ignored: the stored 70h
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Args[0]);
        PtyTerminal terminal;
        ReaderLaunch launch;
        launch.Args = test.Args;
        ASSERT_TRUE(StartFixture(terminal, launch));
        // The table holds PC colour numbers, so AnsiColour translates them before they are
        // compared with the terminal's cell, at column 20 of row 25.
        EXPECT_EQ(terminal.At(20, 25).Fg, AnsiColour(test.StatusFg));
        EXPECT_EQ(terminal.At(20, 25).Bg, AnsiColour(test.StatusBg));
    }
}

// Where the signal finds the reader: with both flags false it waits for a key on the page.
// DuringQuestion has a default so that entries can leave it out.
struct BreakParam {
    const char* Name;
    int SignalNumber;
    bool DuringMessage;
    bool DuringQuestion = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BreakParam. Without it a failure would show the parameter as raw bytes.
void PrintTo(const BreakParam& param, std::ostream* out) {
    *out << param.Name;
}

class CtrlBreak : public ::testing::TestWithParam<BreakParam> {};

TEST_P(CtrlBreak, EndsWithStatus255AndARestoredTerminal) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    if (GetParam().DuringMessage) {
        // Searches for a text the fixture does not have. Waiting for NOT FOUND makes sure that the
        // signal comes after the message has appeared.
        terminal.Send("fzzz\r");
        ASSERT_TRUE(terminal.WaitForText("NOT FOUND")) << terminal.ScreenText();
    }
    if (GetParam().DuringQuestion) {
        terminal.Send("p");
        ASSERT_TRUE(terminal.WaitForText("Send to <P>rinter or <F>ile ?")) << terminal.ScreenText();
        // Lets the output settle, so that the signal meets a reader waiting for the answer and not
        // one still drawing the question.
        terminal.WaitQuiet();
    }
    terminal.Signal(GetParam().SignalNumber);
    ExitStatus status = terminal.WaitExit(4000);
    ASSERT_TRUE(status.Finished);
    // The reader has to handle the signal and exit by itself, in contrast to the crash signals,
    // whose own action ends it.
    EXPECT_FALSE(status.Signalled) << "killed by signal " << status.Signal;
    EXPECT_EQ(status.Code, 255);
    ExpectTerminalRestored(terminal);
    EXPECT_TRUE(terminal.ScreenContains("^C")) << terminal.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Signals, CtrlBreak,
                         ::testing::Values(BreakParam{"SIGINT_waiting", SIGINT, false},
                                           BreakParam{"SIGTERM_waiting", SIGTERM, false},
                                           BreakParam{"SIGHUP_waiting", SIGHUP, false},
                                           BreakParam{"SIGINT_message", SIGINT, true},
                                           BreakParam{"SIGTERM_message", SIGTERM, true},
                                           BreakParam{"SIGHUP_message", SIGHUP, true},
                                           BreakParam{"SIGINT_question", SIGINT, false, true},
                                           BreakParam{"SIGTERM_question", SIGTERM, false, true}),
                         [](const ::testing::TestParamInfo<BreakParam>& param_info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return param_info.param.Name;
                         });

// A Ctrl-Break that comes while a key read waits wins over a key that came
// with it: the reader is held stopped while both arrive, so that they are
// there together when it goes on. Taking the Y would empty the file.
TEST(CtrlBreakWithAKey, EndsTheReaderBeforeTheKeyActs) {
    // mkdtemp writes the folder's real name over the X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char folderTemplate[] = "/tmp/docreader-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string file = folder + "/OUTFILE";
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("keep me", out);
        // Closing the file writes out its text before the reader starts, so the reader finds a
        // file that is not empty.
        std::fclose(out);
    }
    PtyTerminal terminal;
    ReaderLaunch launch;
    // The reader runs in the new folder, so that the OUTFILE it asks about is the one made above.
    launch.Cwd = folder;
    ASSERT_TRUE(StartFixture(terminal, launch));
    // p asks for the print target and f answers with a file; the keys after them lead on to the
    // question about overwriting.
    terminal.Send("pfwn\r");
    ASSERT_TRUE(terminal.WaitForText("Overwrite ? (Y/N)")) << terminal.ScreenText();
    terminal.WaitQuiet();

    terminal.Signal(SIGSTOP);
    // The stop takes effect some time after the signal is sent. If y went out before that, the
    // reader could read it ahead of the SIGINT.
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.Stopped(); })) << "did not stop";
    terminal.Send("y");
    // Stays pending while the process is stopped and is delivered once SIGCONT lets it go on, when
    // the y is waiting as well.
    terminal.Signal(SIGINT);
    terminal.Signal(SIGCONT);
    ExitStatus status = terminal.WaitExit(4000);
    ASSERT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled);
    EXPECT_EQ(status.Code, 255);
    ExpectTerminalRestored(terminal);
    EXPECT_TRUE(terminal.ScreenContains("^C")) << terminal.ScreenText();
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char kept[32] = {};
    const size_t got = std::fread(kept, 1, sizeof kept - 1, in);
    std::fclose(in);
    // The string is built from the count read, so a file emptied by the reader compares as empty
    // and fails here.
    EXPECT_EQ(std::string(kept, got), "keep me");
    std::system(("rm -rf '" + folder + "'").c_str());
}

// --help prints the usage on standard output and ends with status 0 before
// the terminal is touched.
TEST(Usage, HelpPrintsAndLeavesTheTerminalAlone) {
    for (bool intoPipe : {true, false}) {
        SCOPED_TRACE(intoPipe ? "into a pipe" : "on the terminal");
        PtyTerminal terminal;
        Launch launch;
        launch.Argv = {FixtureReader(), "--help"};
        launch.StdoutToPipe = intoPipe;
        launch.Rows = 50;  // the whole usage stays in view
        ASSERT_TRUE(terminal.Start(launch));
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.Finished);
        EXPECT_FALSE(status.Signalled);
        EXPECT_EQ(status.Code, 0);
        std::string text = intoPipe ? terminal.Stdout() : terminal.ScreenText();
        for (const char* part :
             {"Usage:", "0 to 18", "Esc", "F1", "DOCREADER_LPT1", "ESCDELAY", "NO_COLOR",
              // under the name it was started with, without the folder
              "Usage: reader [COLOUR]", "       reader --help | --version"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " missing:\n" << text;
        }
        EXPECT_EQ(terminal.Stderr(), "");
        EXPECT_FALSE(terminal.EverAltScreen());
        EXPECT_TRUE(terminal.TtyCooked());
        // Only checked for the pipe: in the other round the usage itself is written to the
        // terminal and counts as bytes received.
        if (intoPipe) {
            EXPECT_EQ(terminal.BytesReceived(), 0u) << "wrote to the terminal";
        }
    }
}

// --help or --version with another argument is a usage error on stderr,
// status 2, not a run of the reader.
TEST(Usage, AnOptionWithAnotherArgumentIsAUsageError) {
    // The option is tried in first and in second place. Each element spells out its type because a
    // loop over a braced list has to deduce one type from all of them.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help", "extra"}, std::vector<std::string>{"--version", "7"},
          std::vector<std::string>{"3", "--help"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        PtyTerminal terminal;
        Launch launch;
        launch.Argv = {FixtureReader(), args[0], args[1]};
        ASSERT_TRUE(terminal.Start(launch));
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.Finished);
        EXPECT_FALSE(status.Signalled);
        EXPECT_EQ(status.Code, 2);
        EXPECT_NE(terminal.Stderr().find("takes no other argument"), std::string::npos)
            << terminal.Stderr();
        EXPECT_FALSE(terminal.EverAltScreen());
        EXPECT_FALSE(terminal.ScreenContains("Esc: quit"));
        EXPECT_TRUE(terminal.TtyCooked());
    }
}

TEST(Refusal, TerminalSmallerThan80By24) {
    struct Case {
        int Rows, Cols;
        // Columns come first here, as in the message, while the two numbers before it are rows and
        // then columns. The first two cases miss one limit by one, the third misses both.
        const char* Size;
    } cases[] = {{24, 79, "79 x 24"}, {23, 80, "80 x 23"}, {10, 40, "40 x 10"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Size);
        PtyTerminal terminal;
        Launch launch;
        launch.Argv = {DOCREADER_PROGRAM};
        launch.Rows = test.Rows;
        launch.Cols = test.Cols;
        ASSERT_TRUE(terminal.Start(launch));
        ExpectRefusal(terminal, test.Size);
    }
}

TEST(Refusal, StandardInputNotATerminal) {
    PtyTerminal fromFile;
    Launch launch;
    launch.Argv = {DOCREADER_PROGRAM};
    // Only standard input is replaced; standard output is still the terminal, so the reader
    // refuses instead of writing plain text.
    launch.StdinFile = "/dev/null";
    ASSERT_TRUE(fromFile.Start(launch));
    ExpectRefusal(fromFile, "standard input");
}

// Standard output not a terminal (`docreader | cat`, `docreader > file`):
// the document as plain text there, with LF line ends, in the locale's
// characters, exit status 0, and the terminal untouched; standard input and
// the arguments play no part then.
TEST(PlainText, WrittenWhenStandardOutputIsNoTerminal) {
    std::string expected =
        " Test fixture: numbered lines\n"
        "1 Line 001 menu: to line 40\n"
        "2 Line 002 menu: to line 60\n";
    std::string box =
        "Line 003 box \u2554\u2550\u2550\u2557 \u2551\u2591\u2592\u2593\u2551 "
        "\u255a\u2550\u2550\u255d \u2588 \u00b7\n";
    // One ASCII character for each box character: + for corners, = and | for double lines, . : #
    // for the three shades, # for the full block and a full stop for the middle dot.
    std::string boxAscii = "Line 003 box +==+ |.:#| +==+ # .\n";
    std::string rest = "Line 004 bold under italic\n";
    for (int line = 5; line <= FixtureLines; ++line) {
        char text[16];
        std::snprintf(text, sizeof text, "Line %03d\n", line);
        rest += text;
    }
    struct Case {
        const char* Name;
        const char* Locale;
        const char* Stdin;
        std::vector<std::string> Args;
        std::string Text;
    } cases[] = {
        {"UTF-8", "C.UTF-8", "", {}, expected + box + rest},
        {"ASCII", "C", "", {}, expected + boxAscii + rest},
        {"standard input not a terminal", "C.UTF-8", "/dev/null", {}, expected + box + rest},
        {"a colour number", "C.UTF-8", "", {"5"}, expected + box + rest},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        PtyTerminal terminal;
        Launch launch;
        launch.Argv = {FixtureReader()};
        launch.Argv.insert(launch.Argv.end(), test.Args.begin(), test.Args.end());
        // LC_ALL overrides the other locale variables, so the case alone decides the character
        // set.
        launch.Env = {std::string("LC_ALL=") + test.Locale};
        launch.StdoutToPipe = true;
        launch.StdinFile = test.Stdin;
        ASSERT_TRUE(terminal.Start(launch));
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.Finished);
        EXPECT_FALSE(status.Signalled);
        EXPECT_EQ(status.Code, 0);
        // Compared whole, so a stray escape sequence or a carriage return before a line feed would
        // fail the test.
        EXPECT_EQ(terminal.Stdout(), test.Text);
        EXPECT_EQ(terminal.Stderr(), "");
        EXPECT_EQ(terminal.BytesReceived(), 0u) << "wrote to the terminal";
        EXPECT_TRUE(terminal.TtyCooked());
    }
}

// A terminal description without cursor addressing, made for the test.
std::string NoCursorTerminfo() {
    // The lambda runs at the first call only; later calls return the same path without building
    // again. A failure gives an empty string, which the caller has to check.
    static const std::string dir = [] {
        std::string path =
            std::string(DOCREADER_BUILD_DIR) + "/e2e-terminfo-" + std::to_string(getpid());
        std::string source = path + ".src";
        FILE* file = std::fopen(source.c_str(), "w");
        if (file == nullptr) {
            return std::string();
        }
        // The entry has a size, a bell, a carriage return and line feeds but no cup, the
        // capability that places the cursor. The doubled backslashes reach tic as its own escapes
        // for return and line feed.
        std::fputs(
            "nocup-test|a terminal that cannot place the cursor,\n"
            "\tcols#80, lines#24, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n",
            file);
        std::fclose(file);
        // tic compiles into the folder at path; the source is removed only when that succeeded.
        std::string command = "tic -o '" + path + "' '" + source + "' && rm -f '" + source + "'";
        if (std::system(command.c_str()) != 0) {
            return std::string();
        }
        return path;
    }();
    return dir;
}

TEST(Refusal, TerminalTypesThatCannotServe) {
    struct Case {
        const char* Name;
        std::string Term;
        std::vector<std::string> Env;
        // A piece of text that ExpectRefusal must find in the line on stderr, so that a refusal
        // for some other cause does not pass.
        const char* Cause;
    } cases[] = {
        {"unset", "", {}, "TERM"},
        {"empty", "", {"TERM="}, "TERM"},
        {"dumb", "dumb", {}, "dumb"},
        {"unknown", "no-such-terminal-type", {}, "no-such-terminal-type"},
        {"no cursor addressing", "nocup-test", {"TERMINFO=" + NoCursorTerminfo()}, "cursor"},
    };
    ASSERT_FALSE(NoCursorTerminfo().empty());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        PtyTerminal terminal;
        Launch launch;
        launch.Argv = {DOCREADER_PROGRAM};
        launch.Term = test.Term;
        launch.Env = test.Env;
        ASSERT_TRUE(terminal.Start(launch));
        ExpectRefusal(terminal, test.Cause);
    }
    // Removed only after the loop, because the last case runs the reader with TERMINFO pointing to
    // this folder.
    std::system(("rm -rf '" + NoCursorTerminfo() + "'").c_str());
}

}  // namespace
}  // namespace e2e
