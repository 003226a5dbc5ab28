// The console services over the PC model, shared by every front: the window
// and the rows the display has, the BIOS cursor of page 0 seen
// window-relative, line insert and delete, text output at the cursor in
// TextAttr, the keyboard, the delay, the DOS idle call and the Ctrl-Break end.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/host/front.h"
#include "platform/host/host.h"
#include "platform/host/pc_model.h"
#include "platform/process.h"

uint8_t TextAttr = 0x07;

namespace {

constexpr uint8_t ScreenColumns = 80;

// 1-based screen coordinates of the TheWindow.
struct Window {
    uint8_t Left = 1;
    uint8_t Top = 1;
    uint8_t Right = ScreenColumns;
    uint8_t Bottom = 25;
};

Window TheWindow;

// Set while the Ctrl-Break end writes its "^C", so that the write does not
// start the end again.
bool Breaking = false;

void WholeScreenWindow() {
    TheWindow.Left = 1;
    TheWindow.Top = 1;
    TheWindow.Right = ScreenColumns;
    TheWindow.Bottom = PcModelRows();
}

uint16_t BlankCell() {
    return MakeWord(TextAttr, ' ');
}

// The BIOS cursor as 1-based screen coordinates.
uint8_t ScreenColumn() {
    return static_cast<uint8_t>(PcModelCursorColumn0() + 1);
}
uint8_t ScreenRow() {
    return static_cast<uint8_t>(PcModelCursorRow0() + 1);
}
void PlaceCursor(uint8_t screenColumn, uint8_t screenRow) {
    PcModelSetCursor0(static_cast<uint8_t>(screenColumn - 1), static_cast<uint8_t>(screenRow - 1));
}

void BlankRow(uint8_t row) {
    PcModelFillRowCells(row, TheWindow.Left, TheWindow.Right, BlankCell());
}

void CopyRow(uint8_t from, uint8_t to) {
    PcModelCopyRowCells(from, to, TheWindow.Left, TheWindow.Right);
}

// Rows from `first` to the window's bottom move up one; the bottom row is new.
void ShiftRowsUp(uint8_t first) {
    for (uint8_t row = first; row < TheWindow.Bottom; ++row) {
        CopyRow(static_cast<uint8_t>(row + 1), row);
    }
    BlankRow(TheWindow.Bottom);
}

// A cursor left outside the window by the BIOS counts as standing at the
// nearest window cell, so output always lands inside the window.
void KeepCursorInWindow(uint8_t& column, uint8_t& row) {
    if (column < TheWindow.Left)
        column = TheWindow.Left;
    if (column > TheWindow.Right)
        column = TheWindow.Right;
    if (row < TheWindow.Top)
        row = TheWindow.Top;
    if (row > TheWindow.Bottom)
        row = TheWindow.Bottom;
}

void LineFeed(uint8_t& row) {
    if (row < TheWindow.Bottom) {
        ++row;
    } else {
        ShiftRowsUp(TheWindow.Top);
    }
}

void PutChars(const char* chars, uint16_t length) {
    FrontConsoleText(chars, length);
    uint8_t column = ScreenColumn();
    uint8_t row = ScreenRow();
    KeepCursorInWindow(column, row);
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(chars[i]);
        switch (c) {
            case 7:
                FrontBell();
                break;
            case 8:
                if (column > TheWindow.Left)
                    --column;
                break;
            case 10:
                LineFeed(row);
                break;
            case 13:
                column = TheWindow.Left;
                break;
            default:
                PcModelSetCell(column, row, MakeWord(TextAttr, c));
                if (column < TheWindow.Right) {
                    ++column;
                } else {
                    column = TheWindow.Left;
                    LineFeed(row);
                }
                break;
        }
    }
    PlaceCursor(column, row);
}

// Ends the program when Ctrl-Break has been asked for: "^C", a line end, exit
// code 255. Nothing of the screen is restored.
void CheckBreak() {
    if (!FrontBreakRequested()) {
        Breaking = false;
        return;
    }
    if (Breaking)
        return;
    Breaking = true;
    PutChars("^C\r\n", 4);
    ExitProgram(255);
}

}  // namespace

void ConsoleStartUp() {
    FrontStart();
    Breaking = false;
    uint8_t mode = PcModelVideoMode();
    if (mode > 3 && mode != 7)
        PcModelSetVideoMode(3);
    WholeScreenWindow();
    uint8_t column = ScreenColumn();
    uint8_t row = ScreenRow();
    KeepCursorInWindow(column, row);
    TextAttr = HighByte(PcModelCell(column, row)) & 0x7F;
}

void ConsoleReset() {
    Breaking = false;
    TextAttr = 0x07;
    WholeScreenWindow();
}

void SetTextMode3() {
    PcModelSetVideoMode(3);
    WholeScreenWindow();
}

uint8_t WindowBottomRow() {
    return TheWindow.Bottom;
}

uint8_t ScreenRowsNow() {
    if (PcModelAdoptDisplayRows())
        WholeScreenWindow();
    return TheWindow.Bottom;
}

void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (left < 1 || top < 1 || left > right || top > bottom)
        return;
    if (right > ScreenColumns || bottom > PcModelRows())
        return;
    TheWindow.Left = left;
    TheWindow.Top = top;
    TheWindow.Right = right;
    TheWindow.Bottom = bottom;
    PlaceCursor(left, top);
}

void MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || row < 1)
        return;
    if (column > TheWindow.Right - TheWindow.Left + 1 || row > TheWindow.Bottom - TheWindow.Top + 1)
        return;
    PlaceCursor(static_cast<uint8_t>(TheWindow.Left + column - 1),
                static_cast<uint8_t>(TheWindow.Top + row - 1));
}

uint8_t CursorColumn() {
    return static_cast<uint8_t>(ScreenColumn() - TheWindow.Left + 1);
}
uint8_t CursorRow() {
    return static_cast<uint8_t>(ScreenRow() - TheWindow.Top + 1);
}

void InsertLine() {
    uint8_t column = ScreenColumn();
    uint8_t row = ScreenRow();
    KeepCursorInWindow(column, row);
    for (uint8_t below = TheWindow.Bottom; below > row; --below) {
        CopyRow(static_cast<uint8_t>(below - 1), below);
    }
    BlankRow(row);
}

void DeleteLine() {
    uint8_t column = ScreenColumn();
    uint8_t row = ScreenRow();
    KeepCursorInWindow(column, row);
    ShiftRowsUp(row);
}

void WriteText(const char* chars, uint16_t length) {
    CheckBreak();
    PutChars(chars, length);
}

bool KeyAvailable() {
    CheckBreak();
    return FrontKeyAvailable();
}

uint8_t ReadCharacter() {
    CheckBreak();
    uint8_t c = FrontReadCharacter();
    // A Ctrl-Break that came while the front waited wins over the key.
    CheckBreak();
    return c;
}

void Delay(uint16_t milliseconds) {
    FrontDelay(milliseconds);
}

void DosIdle() {
    FrontIdle();
}
