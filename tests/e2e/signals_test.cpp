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

// A stop the reader cannot see (SIGSTOP) and the continue after it: the
// terminal may have been changed meanwhile, so it is set up and redrawn.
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
}

TEST(EndingSignals, GiveTheTerminalBackFirst) {
    for (int signalNumber : {SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                             SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGPWR, SIGRTMIN + 1, SIGRTMAX}) {
        SCOPED_TRACE(signalNumber);
        PtyTerminal terminal;
        ASSERT_TRUE(StartFixture(terminal));
        terminal.Signal(signalNumber);
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.Finished);
        EXPECT_TRUE(status.Signalled);
        EXPECT_EQ(status.Signal, signalNumber);
        ExpectTerminalRestored(terminal);
    }
}

}  // namespace
}  // namespace e2e
