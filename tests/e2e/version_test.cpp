// --version answers on standard output and exits before the reader touches
// the terminal: no screen switch, no control sequence, whatever the terminal.
#include <gtest/gtest.h>

#include <string>

#include "docreader_version.h"
#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

TEST(Version, PrintedWithoutTouchingTheTerminal) {
    struct Case {
        const char* What;
        std::string Program;
        std::string Term;  // empty: no TERM
        int Rows;
    };
    const Case cases[] = {
        {"the delivered reader", DOCREADER_PROGRAM, "xterm-256color", 25},
        {"a built reader", FixtureReader(), "xterm-256color", 25},
        {"no TERM", DOCREADER_PROGRAM, "", 25},
        {"a terminal too small to read in", DOCREADER_PROGRAM, "xterm-256color", 10},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.What);
        ASSERT_FALSE(test.Program.empty());
        PtyTerminal terminal;
        Launch launch;
        launch.Argv = {test.Program, "--version"};
        launch.Term = test.Term;
        launch.Rows = test.Rows;
        ASSERT_TRUE(terminal.Start(launch)) << terminal.Error();
        ExitStatus status = terminal.WaitExit(3000);
        ASSERT_TRUE(status.Finished);
        EXPECT_FALSE(status.Signalled);
        EXPECT_EQ(status.Code, 0);
        EXPECT_EQ(terminal.Received(), "docreader " DOCREADER_VERSION "\r\n");
        EXPECT_EQ(terminal.Stderr(), "");
        EXPECT_FALSE(terminal.EverAltScreen());
        EXPECT_TRUE(terminal.TtyCooked());
    }
}

}  // namespace
}  // namespace e2e
