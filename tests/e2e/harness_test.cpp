// The pseudo-terminal harness itself, driven by small shell scripts: if it
// misread colours, modes or exits, every reader scenario would mislead.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/pty_terminal.h"

namespace e2e {
namespace {

// Runs shell scripts whose output, terminal modes and exit are known beforehand and compares them
// with what PtyTerminal reports. Shell wraps a script in a launch of /bin/sh; a test starts it,
// waits until it ends, falls quiet or shows a text, and then reads cells, modes or captured
// streams. Backslashes are doubled in the scripts so that the shell's printf makes the escape
// bytes.
Launch Shell(const std::string& script) {
    Launch launch;
    launch.Argv = {"/bin/sh", "-c", script};
    return launch;
}

TEST(Harness, ReadsPaletteIndicesAttributesAndGlyphs) {
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(
        Shell("printf '\\033[31;42mA\\033[0m\\033[91;104mB\\033[0;38;5;200;48;5;17mC\\033[0m"
              "\\033[1;4;7mD\\033[0m\\342\\230\\274\\342\\226\\223'")));
    terminal.WaitExit();
    struct Expected {
        int Column;
        uint32_t Codepoint;
        // Palette indices, with -1 for the default colour: 31 and 42 give 1 and 2, 91 and 104 give
        // 8 + 1 = 9 and 8 + 4 = 12, and the 38;5 and 48;5 forms give their number as it is.
        int Fg, Bg;
        bool Bold, Underline, Reverse;
    } cases[] = {
        {1, 'A', 1, 2, false, false, false},      {2, 'B', 9, 12, false, false, false},
        {3, 'C', 200, 17, false, false, false},   {4, 'D', -1, -1, true, true, true},
        {5, 0x263C, -1, -1, false, false, false}, {6, 0x2593, -1, -1, false, false, false},
    };
    for (const Expected& want : cases) {
        SCOPED_TRACE(want.Column);
        Cell cell = terminal.At(want.Column, 1);
        EXPECT_EQ(cell.Codepoint, want.Codepoint);
        EXPECT_EQ(cell.Fg, want.Fg);
        EXPECT_EQ(cell.Bg, want.Bg);
        EXPECT_EQ(cell.Bold, want.Bold);
        EXPECT_EQ(cell.Underline, want.Underline);
        EXPECT_EQ(cell.Reverse, want.Reverse);
    }
    EXPECT_EQ(terminal.RowText(1).substr(0, 4), "ABCD");
    // The size is in bytes, not columns: 4 letters, two glyphs of 3 bytes each in UTF-8, and 74
    // blanks fill the 80 columns.
    EXPECT_EQ(terminal.RowText(1).size(), 4 + 3 + 3 + 74u);
}

TEST(Harness, TellsACleanExitFromOneThatLeavesTheTerminalChanged) {
    PtyTerminal leftChanged;
    ASSERT_TRUE(leftChanged.Start(
        Shell("printf '\\033[?1049h\\033[?25l\\033[44m'; stty raw -echo; sleep 0.1")));
    ExitStatus status = leftChanged.WaitExit();
    ASSERT_TRUE(status.Finished);
    EXPECT_TRUE(leftChanged.AltScreen());
    EXPECT_FALSE(leftChanged.CursorVisible());
    EXPECT_FALSE(leftChanged.PenIsDefault());
    EXPECT_FALSE(leftChanged.TtyCooked());

    PtyTerminal restored;
    ASSERT_TRUE(
        restored.Start(Shell("printf '\\033[?1049h\\033[?25l\\033[44mX'; stty raw -echo; stty sane;"
                             "printf '\\033[0m\\033[?25h\\033[?1049l'")));
    status = restored.WaitExit();
    ASSERT_TRUE(status.Finished);
    // The switch is remembered after the script has gone back to the normal screen.
    EXPECT_TRUE(restored.EverAltScreen());
    EXPECT_FALSE(restored.AltScreen());
    EXPECT_TRUE(restored.CursorVisible());
    EXPECT_TRUE(restored.PenIsDefault());
    EXPECT_TRUE(restored.TtyCooked());
    // The X was drawn on the alternate screen, so it must vanish with it.
    EXPECT_FALSE(restored.ScreenContains("X"));
}

TEST(Harness, ReportsExitCodesAndSignals) {
    PtyTerminal coded;
    ASSERT_TRUE(coded.Start(Shell("echo out; echo err >&2; exit 3")));
    ExitStatus status = coded.WaitExit();
    EXPECT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled);
    EXPECT_EQ(status.Code, 3);
    EXPECT_TRUE(coded.ScreenContains("out"));
    EXPECT_EQ(coded.Stderr(), "err\n");

    PtyTerminal killed;
    // exec puts sleep in the shell's place, so the signal reaches the process whose end is
    // awaited.
    ASSERT_TRUE(killed.Start(Shell("exec sleep 10")));
    killed.WaitQuiet(50, 200);
    killed.Signal(SIGTERM);
    status = killed.WaitExit();
    EXPECT_TRUE(status.Signalled);
    EXPECT_EQ(status.Signal, SIGTERM);
}

TEST(Harness, KeysReachTheProgramAndResizesAreSignalled) {
    PtyTerminal terminal;
    // A shell runs a trap only between commands, so the loop sleeps in short steps to answer the
    // resize soon.
    ASSERT_TRUE(
        terminal.Start(Shell("trap 'stty size' WINCH; stty -echo; read line; echo \"got:$line\";"
                             "while :; do sleep 0.02; done")));
    // Gives the script time to set its trap and turn echo off before the keys come.
    terminal.WaitQuiet(50, 300);
    // The line discipline turns the carriage return into the newline that read waits for.
    terminal.Send("abc\r");
    EXPECT_TRUE(terminal.WaitForText("got:abc"));
    terminal.Resize(30, 100);
    // stty size prints rows first, then columns.
    EXPECT_TRUE(terminal.WaitForText("30 100"));
    EXPECT_EQ(terminal.Rows(), 30);
}

TEST(Harness, StartsWithoutATerminalOnStandardInputOrOutputAndWithoutTerm) {
    // Without a colon, ${TERM-unset} gives "unset" only when TERM is missing, not when it is
    // empty.
    Launch launch = Shell(
        "[ -t 0 ] || echo in-not-tty >&2; [ -t 1 ] || echo out-not-tty >&2;"
        "echo \"${TERM-unset} $LANG\"");
    launch.StdinFile = "/dev/null";
    launch.StdoutToPipe = true;
    launch.Term = "";
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(launch));
    EXPECT_EQ(terminal.WaitExit().Code, 0);
    EXPECT_EQ(terminal.Stderr(), "in-not-tty\nout-not-tty\n");
    EXPECT_EQ(terminal.Stdout(), "unset C.UTF-8\n");
    // Input comes from a file and both outputs are captured elsewhere, so the terminal must
    // receive nothing.
    EXPECT_EQ(terminal.BytesReceived(), 0u);
}

}  // namespace
}  // namespace e2e
