// The page follows the terminal's size: laid out again at the new rows once
// the reader is back at its page (a box or a prompt keeps the size it
// started with), a notice while the terminal is smaller than 80 x 24.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

// The number of the fixture line a row shows ("Line 042"), -1 for none.
int LineOnRow(const PtyTerminal& terminal, int row) {
    std::string text = terminal.RowText(row);
    size_t at = text.find("Line ");
    int line = -1;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "Line %d", &line) != 1) {
        return -1;
    }
    return line;
}

// The line number on the status row, at any width of the terminal.
int BottomLineShown(const PtyTerminal& terminal) {
    int shown = -1;
    return std::sscanf(terminal.TextAt(76, terminal.Rows(), 4).c_str(), "%d", &shown) == 1 ? shown
                                                                                           : -1;
}

// A whole page at the terminal's size: the title on row 1, consecutive lines
// on the rows between (empty past the document's end), the status row on the
// last row with the number of the line above it in columns 76 to 79.
bool PageFitsTheTerminal(const PtyTerminal& terminal) {
    int rows = terminal.Rows();
    if (terminal.RowText(1).find("Test fixture") == std::string::npos ||
        terminal.RowText(rows).find("Esc: quit") == std::string::npos) {
        return false;
    }
    int top = LineOnRow(terminal, 2);
    for (int row = 2; row < rows; ++row) {
        int line = top + row - 2;
        if (top < 1 || LineOnRow(terminal, row) != (line <= FixtureLines ? line : -1)) {
            return false;
        }
    }
    return BottomLineShown(terminal) == top + rows - 3;
}

::testing::AssertionResult WaitForPage(PtyTerminal& terminal) {
    if (WaitUntil(terminal, [&] { return PageFitsTheTerminal(terminal); })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no page at " << terminal.Rows() << " rows:\n"
                                         << terminal.ScreenText();
}

TEST(TerminalSize, ThePageFollowsWhileItWaits) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    ASSERT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 24));  // top line 2
    terminal.Resize(50, 80);
    ASSERT_TRUE(WaitForPage(terminal));
    EXPECT_EQ(LineOnRow(terminal, 2), 2) << "the top line moved";
    terminal.Resize(25, 80);
    ASSERT_TRUE(WaitForPage(terminal));
    EXPECT_EQ(LineOnRow(terminal, 2), 2);
    ASSERT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 25));
    terminal.Resize(50, 100);  // wider shows the 80 columns
    ASSERT_TRUE(WaitForPage(terminal));
    terminal.Send("\x1b[6~");  // PgDn: the bottom line becomes the top one
    ASSERT_TRUE(WaitUntil(terminal, [&] { return BottomLineShown(terminal) == 97; }))
        << terminal.ScreenText();
    EXPECT_TRUE(PageFitsTheTerminal(terminal));
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(2000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
}

// A resize while the help box waits keeps the box at the old size; the page
// after it comes at the new one.
TEST(TerminalSize, DuringTheHelpBox) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    for (int rows : {50, 25}) {
        SCOPED_TRACE(rows);
        terminal.Send("\x1bOP");
        ASSERT_TRUE(terminal.WaitForText("- Press any key to exit help -"));
        terminal.Resize(rows, 80);
        terminal.WaitQuiet(60, 1000);
        EXPECT_TRUE(terminal.ScreenContains("- Help -")) << terminal.ScreenText();
        terminal.Send("q");
        ASSERT_TRUE(WaitForPage(terminal));
        EXPECT_EQ(LineOnRow(terminal, 2), 1);
    }
}

// During the find prompt: the text is typed as ever, the match's page comes
// at the new size.
TEST(TerminalSize, DuringTheFindPrompt) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    terminal.Send("f");
    ASSERT_TRUE(terminal.WaitForText("Find:"));
    terminal.Resize(50, 80);
    terminal.WaitQuiet(60, 1000);
    terminal.Send("Line 070\r");
    ASSERT_TRUE(WaitForPage(terminal));
    EXPECT_GE(BottomLineShown(terminal), 70);
    EXPECT_LE(LineOnRow(terminal, 2), 70);

    terminal.Send("f");
    ASSERT_TRUE(terminal.WaitForText("Find:"));
    terminal.Resize(25, 80);
    terminal.WaitQuiet(60, 1000);
    terminal.Send("\x1b");  // gives up the find
    ASSERT_TRUE(WaitForPage(terminal));
    EXPECT_FALSE(terminal.Status().Finished);
}

// Below 80 x 24 one line says so; at a usable size again the page comes back.
TEST(TerminalSize, TooSmallShowsANoticeUntilItGrows) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    for (auto [rows, cols] : {std::pair{20, 80}, std::pair{30, 60}}) {
        SCOPED_TRACE(cols);
        terminal.Resize(rows, cols);
        ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.ScreenContains("80 x 24"); }))
            << terminal.ScreenText();
        EXPECT_FALSE(terminal.ScreenContains("Line 0")) << terminal.ScreenText();
        terminal.Resize(26, 80);
        ASSERT_TRUE(WaitForPage(terminal));
        EXPECT_FALSE(terminal.ScreenContains("80 x 24"));
    }
}

// While the notice stands the page cannot be seen, so no key acts on it:
// every key but Esc is dropped with the bell, and none is kept for later (a
// file job typed then writes nothing, a Down moves nothing); Esc still quits.
TEST(TerminalSize, WhileTooSmallOnlyEscActs) {
    char folder[] = "/tmp/docreader-e2e-small-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Program = FixtureReader();
    launch.Cwd = folder;
    ASSERT_TRUE(StartReader(terminal, launch));
    ASSERT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 24));  // top line 2
    terminal.Resize(20, 80);
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.ScreenContains("80 x 24"); }));
    terminal.ResetReceived();
    // Down, PgDn, then a whole file job: printer or file, whole, no style
    // characters, OUTFILE, Enter.
    terminal.Send("\x1bOB");
    terminal.Send("\x1b[6~");
    terminal.Send("pfwn\r");
    ASSERT_TRUE(WaitUntil(terminal, [&] {
        return terminal.Received().find('\a') != std::string::npos;
    })) << "no bell";
    terminal.WaitQuiet(200, 2000);
    terminal.Resize(25, 80);
    ASSERT_TRUE(WaitForPage(terminal));
    EXPECT_EQ(LineOnRow(terminal, 2), 2) << terminal.ScreenText();
    std::string outfile = std::string(folder) + "/OUTFILE";
    EXPECT_NE(access(outfile.c_str(), F_OK), 0) << "a file job ran unseen";

    terminal.Resize(20, 80);
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.ScreenContains("80 x 24"); }));
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
    unlink(outfile.c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace e2e
