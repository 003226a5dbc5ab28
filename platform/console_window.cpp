// The console window and the teletype, the same on every target, over the
// screen cells each target gives (platform/console_cells.h): the window and
// the cursor seen window-relative, line insert and delete, text output at
// the cursor in TextAttr with CR, LF, BS, the bell, the wrap at the window's
// right edge and the scroll at its bottom, and the Ctrl-Break end.
#include "platform/console_window.h"

#include "platform/console.h"
#include "platform/console_cells.h"
#include "platform/process.h"

uint8_t TextAttr = 0x07;

namespace {

constexpr uint8_t ScreenColumns = 80;

// 1-based screen coordinates of the window.
struct WindowRect {
    uint8_t Left;
    uint8_t Top;
    uint8_t Right;
    uint8_t Bottom;
};

WindowRect ConsoleWindow = {1, 1, ScreenColumns, 25};

// Set while the Ctrl-Break end writes its "^C", so that the write does not
// start the end again; cleared as soon as no Ctrl-Break is pending, so that
// it never outlives the request that set it.
bool Breaking = false;

// A cursor left outside the window (by the BIOS, or by a window made smaller
// around it) counts as standing at the nearest window cell, so output always
// lands inside the window.
void KeepCursorInWindow(uint8_t& column, uint8_t& row) {
    if (column < ConsoleWindow.Left) {
        column = ConsoleWindow.Left;
    }
    if (column > ConsoleWindow.Right) {
        column = ConsoleWindow.Right;
    }
    if (row < ConsoleWindow.Top) {
        row = ConsoleWindow.Top;
    }
    if (row > ConsoleWindow.Bottom) {
        row = ConsoleWindow.Bottom;
    }
}

void CursorInWindow(uint8_t& column, uint8_t& row) {
    CellReadCursor(column, row);
    KeepCursorInWindow(column, row);
}

// Rows `top` to the window's bottom move by one (up or down); the row that
// comes in is spaces in TextAttr.
void ScrollWindowPart(uint8_t top, bool up) {
    CellScroll(ConsoleWindow.Left, top, ConsoleWindow.Right, ConsoleWindow.Bottom, up, TextAttr);
}

void LineFeed(uint8_t& row) {
    if (row < ConsoleWindow.Bottom) {
        ++row;
    } else {
        ScrollWindowPart(ConsoleWindow.Top, true);
    }
}

void PutChars(const char* chars, uint16_t length) {
    CellNoteText(chars, length);
    uint8_t column;
    uint8_t row;
    CursorInWindow(column, row);
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(chars[i]);
        switch (c) {
            case 7:
                CellBell();
                break;
            case 8:
                if (column > ConsoleWindow.Left) {
                    --column;
                }
                break;
            case 10:
                LineFeed(row);
                break;
            case 13:
                column = ConsoleWindow.Left;
                break;
            default:
                CellPut(column, row, c, TextAttr);
                if (column < ConsoleWindow.Right) {
                    ++column;
                } else {
                    column = ConsoleWindow.Left;
                    LineFeed(row);
                }
                break;
        }
    }
    CellPlaceCursor(column, row);
}

}  // namespace

void WindowToWholeScreen() {
    ConsoleWindow = {1, 1, ScreenColumns, CellScreenRows()};
}

void WindowStartUp() {
    Breaking = false;
    WindowToWholeScreen();
    uint8_t column;
    uint8_t row;
    CursorInWindow(column, row);
    TextAttr = CellAttr(column, row) & 0x7F;
}

void WindowReset() {
    Breaking = false;
    TextAttr = 0x07;
    WindowToWholeScreen();
}

void CheckBreak() {
    if (!CellBreakRequested()) {
        Breaking = false;
        return;
    }
    if (Breaking) {
        return;
    }
    Breaking = true;
    PutChars("^C\r\n", 4);
    ExitProgram(255);
}

uint8_t WindowBottomRow() {
    return ConsoleWindow.Bottom;
}

void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (left < 1 || top < 1 || left > right || top > bottom) {
        return;
    }
    if (right > ScreenColumns || bottom > CellScreenRows()) {
        return;
    }
    ConsoleWindow = {left, top, right, bottom};
    CellPlaceCursor(left, top);
}

void MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || row < 1) {
        return;
    }
    if (column > ConsoleWindow.Right - ConsoleWindow.Left + 1 ||
        row > ConsoleWindow.Bottom - ConsoleWindow.Top + 1) {
        return;
    }
    CellPlaceCursor(static_cast<uint8_t>(ConsoleWindow.Left + column - 1),
                    static_cast<uint8_t>(ConsoleWindow.Top + row - 1));
}

uint8_t CursorColumn() {
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    return static_cast<uint8_t>(column - ConsoleWindow.Left + 1);
}

uint8_t CursorRow() {
    uint8_t column;
    uint8_t row;
    CellReadCursor(column, row);
    return static_cast<uint8_t>(row - ConsoleWindow.Top + 1);
}

void InsertLine() {
    uint8_t column;
    uint8_t row;
    CursorInWindow(column, row);
    ScrollWindowPart(row, false);
}

void DeleteLine() {
    uint8_t column;
    uint8_t row;
    CursorInWindow(column, row);
    ScrollWindowPart(row, true);
}

void WriteText(const char* chars, uint16_t length) {
    CheckBreak();
    PutChars(chars, length);
}
