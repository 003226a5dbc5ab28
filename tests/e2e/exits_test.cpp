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

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

TEST(Exit, EscClearsAndRestoresTheTerminal) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    EXPECT_TRUE(terminal.AltScreen());
    EXPECT_FALSE(terminal.CursorVisible());
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(1000);
    ASSERT_TRUE(status.finished);
    EXPECT_FALSE(status.signalled);
    EXPECT_EQ(status.code, 0);
    ExpectTerminalRestored(terminal);
    EXPECT_FALSE(terminal.ScreenContains("Line 0"));
}

TEST(Exit, TheDeliveredReaderStartsWithItsManualAndQuitsCleanly) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartReader(terminal, ReaderLaunch{})) << terminal.ScreenText();
    EXPECT_NE(terminal.RowText(1), std::string(80, ' ')) << "no title row";
    EXPECT_EQ(terminal.TextAt(1, 25, 7), " More..");
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(1000);
    ASSERT_TRUE(status.finished);
    EXPECT_EQ(status.code, 0);
    ExpectTerminalRestored(terminal);
}

// A crash still gives the terminal back before the signal ends the program.
TEST(Exit, CrashSignalsRestoreTheTerminal) {
    for (int signal_number : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
        SCOPED_TRACE(signal_number);
        PtyTerminal terminal;
        ASSERT_TRUE(StartFixture(terminal));
        terminal.Signal(signal_number);
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.finished);
        EXPECT_TRUE(status.signalled);
        EXPECT_EQ(status.signal, signal_number);
        ExpectTerminalRestored(terminal);
    }
}

class BadColourNumber : public ::testing::TestWithParam<const char*> {};

TEST_P(BadColourNumber, IsToldOnTheNormalScreen) {
    PtyTerminal terminal;
    Launch launch;
    launch.argv = {FixtureReader(), GetParam()};
    ASSERT_FALSE(launch.argv[0].empty());
    ASSERT_TRUE(terminal.Start(launch));
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.finished);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(terminal.ScreenContains("Valid colours 0..18")) << terminal.ScreenText();
    ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadColourNumber,
                         ::testing::Values("19", "-1", "x", "5x", "4294967296", "", "--HELP",
                                           "-h"));

TEST(ColourNumber, SignAndHexFormsAndTwoArguments) {
    struct Case {
        std::vector<std::string> args;
        int status_fg, status_bg;  // PC colours of the status row
    } cases[] = {
        {{"+5"}, 15, 4},  // scheme 5: 4Fh
        {{"$5"}, 15, 4},
        {{"  18"}, 0, 4},    // scheme 18: 40h
        {{"3", "4"}, 0, 7},  // both ignored: the stored 70h
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.args[0]);
        PtyTerminal terminal;
        ReaderLaunch launch;
        launch.args = test.args;
        ASSERT_TRUE(StartFixture(terminal, launch));
        EXPECT_EQ(terminal.At(20, 25).fg, AnsiColour(test.status_fg));
        EXPECT_EQ(terminal.At(20, 25).bg, AnsiColour(test.status_bg));
    }
}

struct BreakParam {
    const char* name;
    int signal_number;
    bool during_message;
    bool during_question = false;
};

void PrintTo(const BreakParam& param, std::ostream* out) {
    *out << param.name;
}

class CtrlBreak : public ::testing::TestWithParam<BreakParam> {};

TEST_P(CtrlBreak, EndsWithStatus255AndARestoredTerminal) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    if (GetParam().during_message) {
        terminal.Send("fzzz\r");
        ASSERT_TRUE(terminal.WaitForText("NOT FOUND")) << terminal.ScreenText();
    }
    terminal.Signal(GetParam().signal_number);
    ExitStatus status = terminal.WaitExit(4000);
    ASSERT_TRUE(status.finished);
    EXPECT_FALSE(status.signalled) << "killed by signal " << status.signal;
    EXPECT_EQ(status.code, 255);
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
                             return param_info.param.name;
                         });

// --help prints the usage on standard output and ends with status 0 before
// the terminal is touched; with a second argument both are ignored, as ever.
TEST(Usage, HelpPrintsAndLeavesTheTerminalAlone) {
    for (bool into_pipe : {true, false}) {
        SCOPED_TRACE(into_pipe ? "into a pipe" : "on the terminal");
        PtyTerminal terminal;
        Launch launch;
        launch.argv = {FixtureReader(), "--help"};
        launch.stdout_to_pipe = into_pipe;
        ASSERT_TRUE(terminal.Start(launch));
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.finished);
        EXPECT_FALSE(status.signalled);
        EXPECT_EQ(status.code, 0);
        std::string text = into_pipe ? terminal.Stdout() : terminal.ScreenText();
        for (const char* part :
             {"Usage:", "0 to 18", "Esc", "F1", "DOCREADER_LPT1", "ESCDELAY", "NO_COLOR"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " missing:\n" << text;
        }
        EXPECT_EQ(terminal.Stderr(), "");
        EXPECT_FALSE(terminal.EverAltScreen());
        EXPECT_TRUE(terminal.TtyCooked());
        if (into_pipe) {
            EXPECT_EQ(terminal.BytesReceived(), 0u) << "wrote to the terminal";
        }
    }

    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.args = {"--help", "7"};
    ASSERT_TRUE(StartFixture(terminal, launch));
    EXPECT_FALSE(terminal.ScreenContains("Usage:"));
}

TEST(Refusal, TerminalSmallerThan80By24) {
    struct Case {
        int rows, cols;
        const char* size;
    } cases[] = {{24, 79, "79 x 24"}, {23, 80, "80 x 23"}, {10, 40, "40 x 10"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.size);
        PtyTerminal terminal;
        Launch launch;
        launch.argv = {DOCREADER_PROGRAM};
        launch.rows = test.rows;
        launch.cols = test.cols;
        ASSERT_TRUE(terminal.Start(launch));
        ExpectRefusal(terminal, test.size);
    }
}

TEST(Refusal, StandardInputOrOutputNotATerminal) {
    PtyTerminal from_file;
    Launch launch;
    launch.argv = {DOCREADER_PROGRAM};
    launch.stdin_file = "/dev/null";
    ASSERT_TRUE(from_file.Start(launch));
    ExpectRefusal(from_file, "standard input");

    PtyTerminal into_pipe;
    launch.stdin_file.clear();
    launch.stdout_to_pipe = true;
    ASSERT_TRUE(into_pipe.Start(launch));
    ExpectRefusal(into_pipe, "standard output");
    EXPECT_EQ(into_pipe.Stdout(), "");
}

// A terminal description without cursor addressing, made for the test.
std::string NoCursorTerminfo() {
    static const std::string dir = [] {
        std::string path =
            std::string(DOCREADER_BUILD_DIR) + "/e2e-terminfo-" + std::to_string(getpid());
        std::string source = path + ".src";
        FILE* file = std::fopen(source.c_str(), "w");
        if (file == nullptr)
            return std::string();
        std::fputs(
            "nocup-test|a terminal that cannot place the cursor,\n"
            "\tcols#80, lines#24, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n",
            file);
        std::fclose(file);
        std::string command = "tic -o '" + path + "' '" + source + "' && rm -f '" + source + "'";
        if (std::system(command.c_str()) != 0)
            return std::string();
        return path;
    }();
    return dir;
}

TEST(Refusal, TerminalTypesThatCannotServe) {
    struct Case {
        const char* name;
        std::string term;
        std::vector<std::string> env;
        const char* cause;
    } cases[] = {
        {"unset", "", {}, "TERM"},
        {"empty", "", {"TERM="}, "TERM"},
        {"dumb", "dumb", {}, "dumb"},
        {"unknown", "no-such-terminal-type", {}, "no-such-terminal-type"},
        {"no cursor addressing", "nocup-test", {"TERMINFO=" + NoCursorTerminfo()}, "cursor"},
    };
    ASSERT_FALSE(NoCursorTerminfo().empty());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PtyTerminal terminal;
        Launch launch;
        launch.argv = {DOCREADER_PROGRAM};
        launch.term = test.term;
        launch.env = test.env;
        ASSERT_TRUE(terminal.Start(launch));
        ExpectRefusal(terminal, test.cause);
    }
    std::system(("rm -rf '" + NoCursorTerminfo() + "'").c_str());
}

}  // namespace
}  // namespace e2e
