// Checks the end-to-end scenarios share: the terminal as the reader must
// leave it, and a started fixture reader.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/reader_session.h"

namespace e2e {

// Normal screen, cursor visible, default colours, cooked line discipline.
inline void ExpectTerminalRestored(const PtyTerminal& terminal) {
    EXPECT_FALSE(terminal.AltScreen()) << "still on the alternate screen";
    EXPECT_TRUE(terminal.CursorVisible()) << "cursor left hidden";
    EXPECT_TRUE(terminal.PenIsDefault()) << "colours or attributes left set";
    EXPECT_TRUE(terminal.TtyCooked()) << "tty left without ICANON/ECHO";
}

// The refusal of a terminal that cannot serve: one line on stderr, status 1,
// nothing drawn.
inline void ExpectRefusal(PtyTerminal& terminal, const std::string& cause) {
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished) << "hangs";
    EXPECT_FALSE(status.Signalled);
    EXPECT_EQ(status.Code, 1);
    std::string message = terminal.Stderr();
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "not one line: " << message;
    EXPECT_NE(message.find(cause), std::string::npos) << message;
    EXPECT_EQ(message.find("Error opening terminal"), std::string::npos) << message;
    EXPECT_EQ(terminal.BytesReceived(), 0u) << "drew before refusing";
    EXPECT_FALSE(terminal.EverAltScreen());
    EXPECT_TRUE(terminal.TtyCooked());
}

// Starts the fixture reader; fails the test when it cannot.
inline ::testing::AssertionResult StartFixture(PtyTerminal& terminal, ReaderLaunch launch = {}) {
    launch.Program = FixtureReader();
    if (launch.Program.empty()) {
        return ::testing::AssertionFailure() << "no fixture reader";
    }
    if (!StartReader(terminal, launch)) {
        return ::testing::AssertionFailure()
               << "no first screen:\n"
               << terminal.ScreenText() << "\nstderr: " << terminal.Stderr();
    }
    return ::testing::AssertionSuccess();
}

// The fixture reader sent `signalNumber`: the signal's own action ends it,
// after the terminal was given back.
inline void ExpectSignalEndsItRestored(int signalNumber) {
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

// True when the cell shows the PC attribute (blink off) as a terminal with 16
// colours shows it exactly, or as an 8-colour one shows it: the dark colours,
// a bright foreground in bold.
inline bool ShowsAttribute(const Cell& cell, int attribute, bool eightColours) {
    int fg = attribute & 15;
    int bg = attribute >> 4;
    if (!eightColours) {
        return cell.Fg == AnsiColour(fg) && cell.Bg == AnsiColour(bg);
    }
    return cell.Fg == AnsiColour(fg & 7) && cell.Bold == ((fg & 8) != 0) &&
           ((bg & 8) != 0 || cell.Bg == AnsiColour(bg));
}

inline bool EightColours(const std::string& term) {
    return term == "linux" || term == "xterm-color" || term == "xterm" || term == "screen";
}

inline std::string LineLabel(int line) {
    char text[32];
    std::snprintf(text, sizeof text, "Line %03d", line);
    return text;
}

}  // namespace e2e
