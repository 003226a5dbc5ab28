// TEMPORARY copy of the console's window and teletype logic over the cell
// interface (platform/console_cells.h), for the web target until the one
// shared copy of it is in the tree: the window, the cursor seen
// window-relative, line insert and delete, text output at the cursor in
// TextAttr and the Ctrl-Break end.
#include "platform/web/console_window_tmp.h"
#include "platform/console.h"
#include "platform/console_cells.h"
#include "platform/process.h"

// Window edges and cell positions are 1-based screen coordinates, while MoveCursor, CursorColumn
// and CursorRow speak to callers in positions relative to the window. Text passes from WriteText
// through the break check to PutChars, which reads the cursor once, works on local copies and
// places it after the last character.
uint8_t TextAttr = 0x07;

namespace {

constexpr uint8_t ScreenColumns = 80;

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

// WindowWholeScreen changes the edges without moving the cursor, so a position read back can lie
// outside the window; this pulls it to the nearest edge.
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

// On the bottom row the row number stays and the window's text moves up instead; the blank line
// takes TextAttr.
void LineFeed(uint8_t& row) {
    if (row < TheWindow.Bottom) {
        ++row;
    } else {
        CellScroll(TheWindow.Left, TheWindow.Top, TheWindow.Right, TheWindow.Bottom, true,
                   TextAttr);
    }
}

void PutChars(const char* chars, uint16_t length) {
    CellNoteText(chars, length);
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    KeepCursorInWindow(column, row);
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(chars[i]);
        switch (c) {
            case 7:
                CellBell();
                break;
            case 8:
                if (column > TheWindow.Left)
                    --column;
                break;
            // Only the row changes here, so a new line at the left edge needs 13 as well as 10.
            case 10:
                LineFeed(row);
                break;
            case 13:
                column = TheWindow.Left;
                break;
            default:
                CellPut(column, row, c, TextAttr);
                // The wrap comes at once, not with the next character: filling the window's bottom
                // right cell already scrolls it.
                if (column < TheWindow.Right) {
                    ++column;
                } else {
                    column = TheWindow.Left;
                    LineFeed(row);
                }
                break;
        }
    }
    CellPlaceCursor(column, row);
}

}  // namespace

void WindowWholeScreen() {
    TheWindow.Left = 1;
    TheWindow.Top = 1;
    TheWindow.Right = ScreenColumns;
    // The row count is copied, so this must run again after the screen's rows change.
    TheWindow.Bottom = CellScreenRows();
}

void WindowCheckBreak() {
    if (!CellBreakRequested()) {
        // Once the request is gone, a later one can start the end again.
        Breaking = false;
        return;
    }
    if (Breaking)
        return;
    Breaking = true;
    // PutChars is called directly because WriteText would re-enter this check.
    PutChars("^C\r\n", 4);
    ExitProgram(255);
}

uint8_t WindowBottomRow() {
    return TheWindow.Bottom;
}

void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    // A rectangle that fails either test leaves both window and cursor as they were.
    if (left < 1 || top < 1 || left > right || top > bottom)
        return;
    if (right > ScreenColumns || bottom > CellScreenRows())
        return;
    TheWindow.Left = left;
    TheWindow.Top = top;
    TheWindow.Right = right;
    TheWindow.Bottom = bottom;
    CellPlaceCursor(left, top);
}

void MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || row < 1)
        return;
    // With Left 11 and Right 20, column 10 is the last accepted and lands on screen column 20; 11
    // is ignored.
    if (column > TheWindow.Right - TheWindow.Left + 1 || row > TheWindow.Bottom - TheWindow.Top + 1)
        return;
    CellPlaceCursor(static_cast<uint8_t>(TheWindow.Left + column - 1),
                    static_cast<uint8_t>(TheWindow.Top + row - 1));
}

uint8_t CursorColumn() {
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    return static_cast<uint8_t>(column - TheWindow.Left + 1);
}

uint8_t CursorRow() {
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    return static_cast<uint8_t>(row - TheWindow.Top + 1);
}

void InsertLine() {
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    KeepCursorInWindow(column, row);
    // Rows from the cursor down shift by one, the bottom row is lost and the cursor stays put.
    CellScroll(TheWindow.Left, row, TheWindow.Right, TheWindow.Bottom, false, TextAttr);
}

void DeleteLine() {
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    KeepCursorInWindow(column, row);
    // On the bottom row nothing is left to move up, so the row is just blanked.
    CellScroll(TheWindow.Left, row, TheWindow.Right, TheWindow.Bottom, true, TextAttr);
}

void WriteText(const char* chars, uint16_t length) {
    WindowCheckBreak();
    PutChars(chars, length);
}
