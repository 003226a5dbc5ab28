// The console services on the PC model: start-up, the window and the cursor
// in it, line insert and delete, text and number output with wrap and scroll,
// the bell, and the Ctrl-Break end.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host/scripted/scripted_front.h"

namespace {

// Reads `length` cells of one screen row, counted from 1 in whole-screen terms whatever window is
// set. Row comes first here, while ScreenText takes the column first. A uint8_t length is at most
// 255, which leaves room in the buffer for the closing NUL.
std::string Row(uint8_t row, uint8_t column = 1, uint8_t length = 80) {
    char text[256];
    ScreenText(column, row, length, text);
    return text;
}

// Fills the screen with one letter per row ('A' on row 1) in attribute 07h.
void LetterRows() {
    // The row count comes from the model, so a 25-row screen gets 'A' to 'Y': row 2 holds 'B' and
    // row 24 holds 'X'. The line and scroll tests below rely on these letters.
    for (uint8_t row = 1; row <= PcModelRows(); ++row) {
        for (uint8_t column = 1; column <= 80; ++column) {
            // The attribute is the high byte and the character the low one, so row 3 gets 0743h, a
            // 'C' in 07h.
            PcModelSetCell(column, row, MakeWord(0x07, static_cast<uint8_t>('A' + row - 1)));
        }
    }
}

class Console : public ::testing::Test {
  protected:
    // The reset must come first, because start-up takes its window and attribute from the state of
    // the model. Tests that need another adapter, mode or row count use plain TEST and do both
    // steps themselves.
    void SetUp() override {
        ScriptReset(AdapterKind::Vga, 25);
        ConsoleStartUp();
    }
};

// Modes 0 to 3 and 7 stay as they are; the other modes tried here (4, 10h and 13h) become mode 3.
// The window must reach row 25 in either case.
TEST(ConsoleStartUp, KeepsTextModesAndReplacesOthers) {
    const struct {
        AdapterKind Adapter;
        uint8_t Mode;
        uint8_t Kept;
    } cases[] = {
        {AdapterKind::Vga, 0, 0},    {AdapterKind::Vga, 1, 1},        {AdapterKind::Cga, 2, 2},
        {AdapterKind::Vga, 3, 3},    {AdapterKind::Monochrome, 7, 7}, {AdapterKind::Cga, 4, 3},
        {AdapterKind::Vga, 0x13, 3}, {AdapterKind::Ega, 0x10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.Mode));
        ScriptReset(c.Adapter, 25, c.Mode);
        ConsoleStartUp();
        EXPECT_EQ(PcModelVideoMode(), c.Kept);
        EXPECT_EQ(WindowBottomRow(), 25);
    }
}

TEST(ConsoleStartUp, WindowIsTheWholeScreenAndTheAttributeComesFromUnderTheCursor) {
    ScriptReset(AdapterKind::Vga, 50);
    // This cursor call counts from 0 and the cell call below from 1, so both name the same place:
    // column 10, row 40.
    PcModelSetCursor0(9, 39);
    PcModelSetCell(10, 40, 0x9E41);  // blinking yellow on blue
    ConsoleStartUp();
    EXPECT_EQ(WindowBottomRow(), 50);
    // The blink bit (80h) is dropped from the attribute found there: 9Eh becomes 1Eh, the same
    // colours without blinking.
    EXPECT_EQ(TextAttr, 0x1E);
    EXPECT_EQ(CursorColumn(), 10);
    EXPECT_EQ(CursorRow(), 40);
}

TEST(ConsoleStartUp, TextMode3MakesTwentyFiveRows) {
    ScriptReset(AdapterKind::Vga, 50);
    ConsoleStartUp();
    // This window ends at row 49, which a 25-row screen does not have. The mode change therefore
    // has to set the window anew, or the bottom row would still read 49.
    SetWindow(1, 2, 80, 49);
    SetTextMode3();
    EXPECT_EQ(PcModelRows(), 25);
    EXPECT_EQ(WindowBottomRow(), 25);
    MoveCursor(80, 25);
    EXPECT_EQ(CursorColumn(), 80);
    EXPECT_EQ(CursorRow(), 25);
}

TEST_F(Console, SetWindowPutsTheCursorAtItsTopLeft) {
    // CursorColumn and CursorRow count from 1 inside the window, the PcModel cursor from 0 on the
    // screen. Window cell (1,1) is thus screen cell (11,6), which the model reports as (10,5).
    // WindowBottomRow is a screen row.
    SetWindow(11, 6, 40, 20);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(PcModelCursorColumn0(), 10);
    EXPECT_EQ(PcModelCursorRow0(), 5);
    EXPECT_EQ(WindowBottomRow(), 20);
}

TEST_F(Console, SetWindowOutsideTheScreenIsIgnored) {
    // This valid window is the state that must survive. The calls after it each break one rule:
    // right edge past 80, bottom past 25, left beyond right, column 0.
    SetWindow(1, 2, 80, 24);
    SetWindow(1, 1, 81, 24);
    SetWindow(1, 1, 80, 26);
    SetWindow(5, 1, 4, 24);
    SetWindow(0, 1, 80, 24);
    EXPECT_EQ(WindowBottomRow(), 24);
    // Three of the refused windows also end at row 24, so the bottom row alone would not show
    // them. Each of the four starts on screen row 1 and would have moved the cursor to row 0 here.
    EXPECT_EQ(PcModelCursorRow0(), 1);
}

TEST_F(Console, AOneColumnOrOneRowWindowIsAWindow) {
    SetWindow(40, 3, 40, 6);
    EXPECT_EQ(WindowBottomRow(), 6);
    EXPECT_EQ(PcModelCursorColumn0(), 39);
    EXPECT_EQ(PcModelCursorRow0(), 2);
    // Each character fills the one column and the next goes below it.
    WriteText("abc", 3);
    EXPECT_EQ(Row(3, 40, 1) + Row(4, 40, 1) + Row(5, 40, 1), "abc");
    EXPECT_EQ(Row(3, 39, 3), " a ");
    // "c" filled window row 3, and the cursor went on to row 4. That is still inside the four-row
    // window, so nothing has scrolled.
    EXPECT_EQ(CursorRow(), 4);

    SetWindow(1, 10, 80, 10);
    EXPECT_EQ(WindowBottomRow(), 10);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(PcModelCursorRow0(), 9);
}

// A cursor the BIOS left outside the window counts as standing at the
// nearest window cell: text lands there, never outside.
TEST_F(Console, TextFromACursorOutsideTheWindowLandsAtItsNearestCell) {
    const struct {
        const char* Where;
        uint8_t Column0, Row0;  // the BIOS cursor
        uint8_t Column, Row;    // where the text lands
    } cases[] = {
        {"above", 14, 0, 15, 6},  {"below", 14, 24, 15, 20}, {"left", 0, 9, 11, 10},
        {"right", 59, 9, 40, 10}, {"top left", 0, 0, 11, 6}, {"bottom left", 0, 24, 11, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        ScriptReset(AdapterKind::Vga, 25);
        ConsoleStartUp();
        SetWindow(11, 6, 40, 20);
        // Placed behind the console's back, and after SetWindow, which would otherwise move the
        // cursor to the top left. For "right", column 59 from 0 is screen column 60, past the
        // window's edge at 40, so the text lands in column 40 of the same row.
        PcModelSetCursor0(c.Column0, c.Row0);
        WriteText("x", 1);
        EXPECT_EQ(Row(c.Row, c.Column, 1), "x");
        EXPECT_EQ(PcModelCell(c.Column, c.Row) & 0xFF, 'x');
    }
}

TEST_F(Console, MoveCursorIsWindowRelativeAndIgnoresPlacesOutside) {
    SetWindow(11, 6, 40, 20);  // 30 columns, 15 rows
    const struct {
        uint8_t Column, Row;
        bool Moves;
    } moves[] = {
        {1, 1, true},  {30, 15, true}, {31, 1, false}, {1, 16, false},
        {0, 1, false}, {1, 0, false},  {5, 7, true},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.Column) + "," + std::to_string(m.Row));
        // A known starting place, so that an ignored move shows as the cursor still standing at
        // (2,3).
        MoveCursor(2, 3);
        MoveCursor(m.Column, m.Row);
        EXPECT_EQ(CursorColumn(), m.Moves ? m.Column : 2);
        EXPECT_EQ(CursorRow(), m.Moves ? m.Row : 3);
        // The model's cursor must agree with the window's: for (30,15) it is column 10 + 30 - 1 =
        // 39 and row 5 + 15 - 1 = 19, the window's last cell.
        EXPECT_EQ(PcModelCursorColumn0(), 10 + CursorColumn() - 1);
        EXPECT_EQ(PcModelCursorRow0(), 5 + CursorRow() - 1);
    }
}

TEST_F(Console, InsertLineMovesTheWindowRowsDown) {
    LetterRows();
    SetWindow(1, 2, 80, 24);
    TextAttr = 0x1F;
    // Window row 1 is screen row 2, the 'B' row. Column 7 shows that the insert works on the whole
    // row and leaves the cursor where it was.
    MoveCursor(7, 1);
    InsertLine();
    EXPECT_EQ(Row(1), std::string(80, 'A'));
    EXPECT_EQ(Row(2), std::string(80, ' '));
    EXPECT_EQ(ScreenAttr(1, 2), 0x1F);
    EXPECT_EQ(ScreenAttr(80, 2), 0x1F);
    EXPECT_EQ(Row(3), std::string(80, 'B'));
    EXPECT_EQ(Row(24), std::string(80, 'W'));  // X dropped out of the window
    EXPECT_EQ(Row(25), std::string(80, 'Y'));
    EXPECT_EQ(CursorColumn(), 7);
    EXPECT_EQ(CursorRow(), 1);
}

TEST_F(Console, DeleteLineMovesTheWindowRowsUp) {
    LetterRows();
    SetWindow(1, 2, 80, 24);
    TextAttr = 0x70;
    MoveCursor(1, 3);  // screen row 4, 'D'
    DeleteLine();
    EXPECT_EQ(Row(3), std::string(80, 'C'));
    EXPECT_EQ(Row(4), std::string(80, 'E'));
    EXPECT_EQ(Row(23), std::string(80, 'X'));
    // The row freed at the window's bottom is blank in the current TextAttr, not in the 07h of the
    // rows that moved.
    EXPECT_EQ(Row(24), std::string(80, ' '));
    EXPECT_EQ(ScreenAttr(40, 24), 0x70);
    EXPECT_EQ(Row(25), std::string(80, 'Y'));
}

TEST_F(Console, LineOperationsStayInsideTheWindowColumns) {
    LetterRows();
    SetWindow(11, 1, 20, 25);
    // SetWindow left the cursor at the window's first row, so the insert opens screen row 1 in
    // columns 11 to 20 only.
    InsertLine();
    EXPECT_EQ(Row(1, 1, 10), std::string(10, 'A'));
    EXPECT_EQ(Row(1, 11, 10), std::string(10, ' '));
    EXPECT_EQ(Row(1, 21, 60), std::string(60, 'A'));
    EXPECT_EQ(Row(2, 11, 10), std::string(10, 'A'));
    // The first delete takes out the blank row again and the second the 'A' row, which leaves 'B'
    // on top. The insert had pushed 'Y' out of the window, so its last two rows are now blank.
    DeleteLine();
    DeleteLine();
    EXPECT_EQ(Row(1, 11, 10), std::string(10, 'B'));
    EXPECT_EQ(Row(25, 11, 10), std::string(10, ' '));
    EXPECT_EQ(Row(25, 1, 10), std::string(10, 'Y'));
}

TEST_F(Console, WriteTextAdvancesInTextAttr) {
    TextAttr = 0x1E;
    MoveCursor(5, 3);
    WriteText("Hello", 5);
    EXPECT_EQ(Row(3, 5, 5), "Hello");
    EXPECT_EQ(ScreenAttr(5, 3), 0x1E);
    // The five letters fill columns 5 to 9. Column 10 holds only the cursor and keeps its old
    // attribute.
    EXPECT_EQ(ScreenAttr(10, 3), 0x07);
    EXPECT_EQ(CursorColumn(), 10);
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(std::string(ScriptConsoleText()), "Hello");
}

TEST_F(Console, ControlCharactersMoveTheCursor) {
    MoveCursor(10, 5);
    // "ab" goes to columns 10 and 11, CR returns to column 1 for 'c', and LF goes down at column 2
    // for 'd'. 'X' lands in column 3, the backspace steps back onto it and 'Y' replaces it. The
    // bell moves nothing.
    WriteText("ab\rc\ndX\bY\a", 10);
    EXPECT_EQ(Row(5, 1, 12), "c        ab ");
    // LF keeps the column: 'd' follows at column 2 of the next row.
    EXPECT_EQ(Row(6, 1, 4), " dY ");
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(CursorRow(), 6);
    EXPECT_EQ(ScriptBellCount(), 1u);
    // The transcript holds the control characters too, all ten bytes.
    EXPECT_EQ(ScriptConsoleTextLength(), 10u);
}

TEST_F(Console, BackspaceStopsAtTheWindowsLeftEdge) {
    SetWindow(11, 1, 20, 25);
    // Both backspaces find the cursor in window column 1 and must leave it there, or 'Z' would
    // land left of screen column 11.
    WriteText("\b\bZ", 3);
    EXPECT_EQ(ScreenChar(11, 1), 'Z');
}

TEST_F(Console, TextWrapsAtTheWindowsRightEdgeAndScrollsAtItsBottom) {
    LetterRows();
    SetWindow(11, 2, 20, 4);  // 10 columns, 3 rows
    TextAttr = 0x4F;
    // Window cell (9,3) is screen column 19 on row 4, with room for just two characters before the
    // right edge.
    MoveCursor(9, 3);
    WriteText("1234", 4);
    // "12" ends the last row, the window scrolls, "34" starts the new row.
    EXPECT_EQ(Row(2, 11, 10), std::string(10, 'C'));
    EXPECT_EQ(Row(3, 11, 10), "DDDDDDDD12");
    EXPECT_EQ(Row(4, 11, 10), "34        ");
    EXPECT_EQ(ScreenAttr(20, 4), 0x4F);
    EXPECT_EQ(Row(1, 11, 10), std::string(10, 'A'));
    EXPECT_EQ(Row(5, 11, 10), std::string(10, 'E'));
    EXPECT_EQ(Row(3, 1, 10), std::string(10, 'C'));  // outside the window: kept
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 3);
}

TEST_F(Console, LineEndAtTheBottomScrolls) {
    LetterRows();
    MoveCursor(80, 25);
    // The line end scrolls once and goes to column 1. Standing in column 80 adds no second scroll,
    // so 'Y' is on row 24 and not higher.
    WriteLineEnd();
    EXPECT_EQ(Row(24), std::string(80, 'Y'));
    EXPECT_EQ(Row(25), std::string(80, ' '));
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 25);
}

TEST_F(Console, LastCellOfTheScreenScrollsIt) {
    LetterRows();
    MoveCursor(80, 25);
    // The wrap comes with the character that fills the last cell, not with the next one: '!' is
    // already on row 24 when the call returns.
    WriteChar('!');
    EXPECT_EQ(Row(24), std::string(79, 'Y') + "!");
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 25);
}

// The width is a minimum: shorter numbers get spaces on the left and longer ones are written in
// full, as 123456 is at width 2. The sign counts, so INT32_MIN has 11 characters and gets one
// space at width 12. Its magnitude does not fit an int32_t, which makes it the edge case for any
// negation.
TEST_F(Console, WriteNumberRightAligned) {
    const struct {
        int32_t Value;
        uint8_t Width;
        const char* Text;
    } cases[] = {
        {0, 0, "0"},
        {42, 5, "   42"},
        {-7, 3, " -7"},
        {123456, 2, "123456"},
        {INT32_MAX, 0, "2147483647"},
        {INT32_MIN, 12, " -2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        ScriptReset(AdapterKind::Vga, 25);
        ConsoleStartUp();
        WriteNumber(c.Value, c.Width);
        EXPECT_EQ(std::string(ScriptConsoleText()), c.Text);
        EXPECT_EQ(Row(1, 1, static_cast<uint8_t>(strlen(c.Text))), c.Text);
    }
}

TEST_F(Console, DelayRunsOnTheFrontsClock) {
    Delay(2000);
    Delay(5);
    EXPECT_EQ(ScriptClock(), 2005u);
}

void WriteSomething() {
    WriteText("x", 1);
}
void PollForAKey() {
    while (!KeyAvailable()) {
    }
}
void ReadAKey() {
    ReadCharacter();
}

TEST(ConsoleBreak, EndsTheProgramWithCaretCAndCode255) {
    const struct {
        const char* Name;
        void (*Entry)();
    } entries[] = {
        {"text output", WriteSomething}, {"key test", PollForAKey}, {"key read", ReadAKey}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.Name);
        ScriptReset(AdapterKind::Vga, 25);
        ConsoleStartUp();
        MoveCursor(1, 10);
        // A key is waiting in all three runs, so the key test and the key read could return at
        // once. The break has to be noticed before the key is handed over.
        ScriptKey('k');
        ScriptRequestBreak();
        ScriptOutcome outcome = ScriptRun(e.Entry);
        EXPECT_EQ(outcome.End, ScriptEnd::Exited);
        EXPECT_EQ(outcome.ExitCode, 255);
        // No 'x' comes before the "^C": text output notices the break before it writes anything.
        EXPECT_EQ(std::string(ScriptConsoleText()), "^C\r\n");
        EXPECT_EQ(Row(10, 1, 3), "^C ");
        EXPECT_EQ(CursorRow(), 11);
        EXPECT_EQ(CursorColumn(), 1);
    }
}

// The end's guard against starting again lasts only while its Ctrl-Break is
// pending: once no request is, a later Ctrl-Break ends the program again
// even with no start-up or reset between.
TEST(ConsoleBreak, ALaterBreakEndsAgainOnceTheFirstIsNoLongerPending) {
    ScriptReset(AdapterKind::Vga, 25);
    ConsoleStartUp();
    ScriptRequestBreak();
    ASSERT_EQ(ScriptRun(WriteSomething).End, ScriptEnd::Exited);
    ScriptWithdrawBreak();
    // With no request pending the same call runs to its end and writes its 'x'.
    EXPECT_EQ(ScriptRun(WriteSomething).End, ScriptEnd::Returned);
    ScriptRequestBreak();
    ScriptOutcome outcome = ScriptRun(WriteSomething);
    EXPECT_EQ(outcome.End, ScriptEnd::Exited);
    EXPECT_EQ(outcome.ExitCode, 255);
    // Without a reset the transcript runs on over all three runs: the first end, the 'x' of the
    // run that returned, then the second end, whose own 'x' was not written.
    EXPECT_EQ(std::string(ScriptConsoleText()), "^C\r\nx^C\r\n");
}

TEST(ConsoleBreak, ConsoleWorksAgainAfterAReset) {
    ScriptReset(AdapterKind::Vga, 25);
    ConsoleStartUp();
    ScriptRequestBreak();
    ScriptRun(WriteSomething);
    // The request is still pending at this point. Reset and start-up together must drop it, along
    // with the old "^C" in the transcript, or the text below could not be just "ok".
    ScriptReset(AdapterKind::Vga, 25);
    ConsoleStartUp();
    WriteText("ok", 2);
    EXPECT_EQ(std::string(ScriptConsoleText()), "ok");
}

}  // namespace
