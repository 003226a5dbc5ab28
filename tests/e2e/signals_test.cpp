// Signals from outside: a stop (SIGTSTP) gives the terminal back and a
// continue takes it again with the page redrawn; every signal whose default
// action ends the reader gives the terminal back before it does.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

struct StopParam {
    const char* Name;
    std::string Keys;   // what the reader shows when it is stopped
    std::string Shown;  // a text of it
};

void PrintTo(const StopParam& param, std::ostream* out) {
    *out << param.Name;
}

class JobControl : public ::testing::TestWithParam<StopParam> {};

TEST_P(JobControl, StopGivesTheTerminalBackAndContinueRedraws) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    if (!GetParam().Keys.empty()) {
        terminal.Send(GetParam().Keys);
        ASSERT_TRUE(terminal.WaitForText(GetParam().Shown)) << terminal.ScreenText();
        terminal.WaitQuiet();
    }
    std::string screen = terminal.ScreenText();
    bool cursor = terminal.CursorVisible();

    terminal.Signal(SIGTSTP);
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.Stopped(); })) << "did not stop";
    ExpectTerminalRestored(terminal);
    terminal.Signal(SIGCONT);
    ASSERT_TRUE(WaitUntil(terminal, [&] {
        return !terminal.Stopped() && terminal.AltScreen() && terminal.ScreenText() == screen;
    })) << terminal.ScreenText();
    EXPECT_EQ(terminal.CursorVisible(), cursor);
    EXPECT_FALSE(terminal.TtyCooked());

    // Keys work as before: close what is open, then move a line.
    if (!GetParam().Keys.empty()) {
        terminal.Send("\x1b");
        ASSERT_TRUE(WaitUntil(terminal, [&] { return !terminal.ScreenContains(GetParam().Shown); }))
            << terminal.ScreenText();
    }
    ASSERT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 24)) << terminal.ScreenText();
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(2000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(States, JobControl,
                         ::testing::Values(StopParam{"page", "", ""},
                                           StopParam{"find_prompt", "f", "Find:"}),
                         [](const ::testing::TestParamInfo<StopParam>& param_info) {
                             return param_info.param.Name;
                         });

// Ctrl-Z under a shell with job control: the reader stops with the terminal
// given back, and fg brings the page back. In a group that no shell watches
// (the harness's own) Ctrl-Z changes nothing: nobody could continue it.
TEST(JobControl, CtrlZSuspendsUnderAShellAndIsHarmlessWithout) {
    PtyTerminal shell;
    Launch launch;
    // The harness keeps stderr for itself; an interactive shell prompts there.
    launch.Argv = {"/bin/bash", "-c", "exec /bin/bash --norc --noprofile -i 2>&1"};
    launch.Env = {"HISTFILE=/dev/null"};
    ASSERT_TRUE(shell.Start(launch));
    shell.Send("PS1='prompt''> '\r");
    ASSERT_TRUE(shell.WaitForText("prompt>")) << shell.ScreenText();
    shell.Send(std::string(DOCREADER_PROGRAM) + "\r");
    ASSERT_TRUE(WaitUntil(shell, [&] { return shell.ScreenContains("Esc: quit"); }))
        << shell.ScreenText();
    shell.WaitQuiet();
    std::string page = shell.ScreenText();
    shell.Send("\x1a");
    ASSERT_TRUE(WaitUntil(shell, [&] {
        return !shell.AltScreen() && shell.ScreenContains("prompt>");
    })) << shell.ScreenText();
    EXPECT_TRUE(shell.CursorVisible());
    shell.Send("fg\r");
    ASSERT_TRUE(WaitUntil(shell, [&] { return shell.AltScreen() && shell.ScreenText() == page; }))
        << shell.ScreenText();
    shell.Send("\x1b");
    ASSERT_TRUE(WaitUntil(shell, [&] {
        return !shell.AltScreen() && shell.ScreenContains("prompt>");
    })) << shell.ScreenText();
    shell.Send("exit\r");
    EXPECT_TRUE(shell.WaitExit(3000).Finished);

    PtyTerminal alone;
    ASSERT_TRUE(StartFixture(alone));
    std::string alonePage = alone.ScreenText();
    alone.Send("\x1a");
    alone.WaitQuiet();
    EXPECT_FALSE(alone.Stopped());
    ASSERT_TRUE(WaitUntil(alone, [&] {
        return alone.AltScreen() && alone.ScreenText() == alonePage;
    })) << alone.ScreenText();
    ASSERT_TRUE(KeyAndWaitForLine(alone, "\x1bOB", 24)) << alone.ScreenText();
    alone.Send("\x1b");
    EXPECT_TRUE(alone.WaitExit(2000).Finished);
}

// A stop the reader cannot see (SIGSTOP) and the continue after it: the
// terminal may have been changed meanwhile, so it is set up and redrawn; and
// the end still gives it back as it was found before the reader started.
TEST(JobControl, ContinueAfterAnUnseenStopRedraws) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    std::string page = terminal.ScreenText();
    terminal.Signal(SIGSTOP);
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.Stopped(); }));
    terminal.WriteOver("\x1b[H\x1b[2Jgarbage");  // as a shell would meanwhile
    terminal.Signal(SIGCONT);
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.ScreenText() == page; }))
        << terminal.ScreenText();
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(2000);
    ASSERT_TRUE(status.Finished);
    ExpectTerminalRestored(terminal);
}

TEST(EndingSignals, GiveTheTerminalBackFirst) {
    for (int signalNumber : {SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                             SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGPWR, SIGRTMIN + 1, SIGRTMAX}) {
        ExpectSignalEndsItRestored(signalNumber);
    }
}

// A signal the reader was started with ignored (here by the shell that runs
// it) stays ignored: the reader goes on reading, and Esc ends it as usual.
TEST(EndingSignals, OnesStartedIgnoredStayIgnored) {
    const int ignored[] = {SIGPIPE, SIGUSR1, SIGRTMIN + 1};
    std::string trap = "trap ''";
    for (int signalNumber : ignored) {
        trap += " " + std::to_string(signalNumber);
    }
    ReaderLaunch launch;
    launch.Program = "/bin/sh";
    launch.Args = {"-c", trap + "; exec \"$0\"", FixtureReader()};
    ASSERT_FALSE(launch.Args.back().empty()) << "no fixture reader";
    PtyTerminal terminal;
    ASSERT_TRUE(StartReader(terminal, launch)) << terminal.ScreenText() << terminal.Stderr();
    int line = StatusLineNumber(terminal);
    for (int signalNumber : ignored) {
        terminal.Signal(signalNumber);
    }
    EXPECT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", line + 1)) << terminal.ScreenText();
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled) << "ended by signal " << status.Signal;
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace e2e
