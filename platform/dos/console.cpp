// The console services on a real PC: the window, the BIOS cursor of page 0
// seen window-relative, line insert and delete through the BIOS scroll, text
// output at the cursor in TextAttr, the keyboard through int 16h, the delay on
// the BIOS tick and the Ctrl-Break end.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/dos/dos_calls.h"
#include "platform/process.h"

uint8_t TextAttr = 0x07;

namespace {

constexpr uint8_t ScreenColumns = 80;
// As many 80-column rows as 32 KB of video memory holds.
constexpr uint8_t MaxRows = 204;

// BIOS data: the timer tick count and, on EGA and later, the rows less one.
constexpr uint16_t TickCountOffset = 0x006C;
constexpr uint16_t RowsLessOneOffset = 0x0084;

// 1-based screen coordinates of the window.
struct WindowRect {
    uint8_t Left;
    uint8_t Top;
    uint8_t Right;
    uint8_t Bottom;
};

WindowRect ConsoleWindow = {1, 1, ScreenColumns, 25};

// The scan code of an extended key, handed out by the next read.
bool ScanCodePending = false;
uint8_t PendingScanCode = 0;

// Set while the Ctrl-Break end writes its "^C", so that the write does not
// start the end again.
bool Breaking = false;

// What the start-up found and changed, for the end to put back: a 40-column
// mode (0 or 1) that the start-up switched to its 80-column twin (NoMode when
// it switched nothing), the attribute under the cursor and the cursor shape.
constexpr uint8_t NoMode = 0xFF;
uint8_t FortyColumnMode = NoMode;
uint8_t StartAttr = 0x07;
uint16_t StartCursorShape = 0x0607;

// BIOS data: the screen's columns.
constexpr uint16_t ColumnsOffset = 0x004A;

// CGA and MDA BIOSes keep no row count: they have 25 rows.
uint8_t BiosScreenRows() {
    uint8_t rowsLessOne = FarReadByte(BiosDataSegment, RowsLessOneOffset);
    if (rowsLessOne == 0) {
        return 25;
    }
    return rowsLessOne >= MaxRows ? MaxRows : static_cast<uint8_t>(rowsLessOne + 1);
}

void WholeScreenWindow() {
    ConsoleWindow = {1, 1, ScreenColumns, BiosScreenRows()};
}

// The BIOS cursor of page 0 as 1-based screen coordinates.
void ReadCursor(uint8_t& column, uint8_t& row) {
    Registers regs = {0x0300, 0x0000, 0, 0};
    VideoBios(regs);
    column = static_cast<uint8_t>(LowByte(regs.DX) + 1);
    row = static_cast<uint8_t>(HighByte(regs.DX) + 1);
}

void PlaceCursor(uint8_t column, uint8_t row) {
    Registers regs = {0x0200, 0x0000, 0,
                      MakeWord(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1))};
    VideoBios(regs);
}

// Scrolls rows `top` to the window's bottom by one (up or down); the row that
// comes in is spaces in TextAttr.
void ScrollWindowPart(uint8_t top, bool up) {
    Registers regs = {
        MakeWord(up ? 0x06 : 0x07, 1), MakeWord(TextAttr, 0),
        MakeWord(static_cast<uint8_t>(top - 1), static_cast<uint8_t>(ConsoleWindow.Left - 1)),
        MakeWord(static_cast<uint8_t>(ConsoleWindow.Bottom - 1),
                 static_cast<uint8_t>(ConsoleWindow.Right - 1))};
    VideoBios(regs);
}

// A cursor left outside the window counts as standing at the nearest window
// cell, so output always lands inside the window.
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

void LineFeed(uint8_t& row) {
    if (row < ConsoleWindow.Bottom) {
        ++row;
    } else {
        ScrollWindowPart(ConsoleWindow.Top, true);
    }
}

// One character with its attribute at the cursor (int 10h AH=09h), which the
// BIOS stores as its adapter needs.
void PutCell(uint8_t column, uint8_t row, uint8_t c) {
    PlaceCursor(column, row);
    Registers regs = {MakeWord(0x09, c), MakeWord(0, TextAttr), 1, 0};
    VideoBios(regs);
}

// The bell through the BIOS teletype, which beeps and stores nothing.
void Bell() {
    Registers regs = {0x0E07, 0x0000, 0, 0};
    VideoBios(regs);
}

void PutChars(const char* chars, uint16_t length) {
    uint8_t column;
    uint8_t row;
    ReadCursor(column, row);
    KeepCursorInWindow(column, row);
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(chars[i]);
        switch (c) {
            case 7:
                Bell();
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
                PutCell(column, row, c);
                if (column < ConsoleWindow.Right) {
                    ++column;
                } else {
                    column = ConsoleWindow.Left;
                    LineFeed(row);
                }
                break;
        }
    }
    PlaceCursor(column, row);
}

// Ends the program when Ctrl-Break has been pressed: "^C", a line end, exit
// code 255. Nothing of the screen is restored.
void CheckBreak() {
    if (!BreakRequested() || Breaking) {
        return;
    }
    Breaking = true;
    PutChars("^C\r\n", 4);
    ExitProgram(255);
}

}  // namespace

// Modes 0 and 1 are 40 columns: the writer's 80-column rows would be
// garbled there, so they become their 80-column twins, 2 and 3, until the
// end; the attribute is the one under the cursor before that switch. Every
// other mode but 7 becomes mode 3.
void ConsoleStartUp() {
    InstallBreakHandlers();
    Registers regs = {0x0300, 0x0000, 0, 0};  // the cursor shape found at start
    VideoBios(regs);
    StartCursorShape = regs.CX;
    regs = {0x0F00, 0, 0, 0};
    VideoBios(regs);
    uint8_t mode = LowByte(regs.AX);
    if (mode > 3 && mode != 7) {
        SetTextMode3();
    }
    regs = {0x0800, 0x0000, 0, 0};  // the character and attribute at the cursor
    VideoBios(regs);
    TextAttr = HighByte(regs.AX) & 0x7F;
    StartAttr = TextAttr;
    FortyColumnMode = NoMode;
    if (mode <= 1) {
        regs = {MakeWord(0x00, static_cast<uint8_t>(mode + 2)), 0, 0, 0};
        VideoBios(regs);
        FortyColumnMode = mode;
    }
    WholeScreenWindow();
}

// A 40-column mode comes back, its screen cleared in the attribute found at
// start as the reader's own end clears it. After Ctrl-Break the screen stays
// as it is, but the cursor the reader hid gets the shape found at start.
void ConsoleShutDown() {
    if (FortyColumnMode != NoMode) {
        Registers regs = {MakeWord(0x00, FortyColumnMode), 0, 0, 0};
        VideoBios(regs);
        FortyColumnMode = NoMode;
        uint16_t cells =
            static_cast<uint16_t>(FarReadByte(BiosDataSegment, ColumnsOffset) * BiosScreenRows());
        regs = {0x0920, MakeWord(0, StartAttr), cells, 0};
        VideoBios(regs);
    }
    if (BreakRequested()) {
        Registers regs = {0x0100, 0, StartCursorShape, 0};
        VideoBios(regs);
    }
}

void SetTextMode3() {
    Registers regs = {0x0003, 0, 0, 0};
    VideoBios(regs);
    WholeScreenWindow();
}

uint8_t WindowBottomRow() {
    return ConsoleWindow.Bottom;
}

// A PC's rows stay as the start-up found them.
uint8_t ScreenRowsNow() {
    return ConsoleWindow.Bottom;
}

void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (left < 1 || top < 1 || left > right || top > bottom) {
        return;
    }
    if (right > ScreenColumns || bottom > BiosScreenRows()) {
        return;
    }
    ConsoleWindow = {left, top, right, bottom};
    PlaceCursor(left, top);
}

void MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || row < 1) {
        return;
    }
    if (column > ConsoleWindow.Right - ConsoleWindow.Left + 1 ||
        row > ConsoleWindow.Bottom - ConsoleWindow.Top + 1) {
        return;
    }
    PlaceCursor(static_cast<uint8_t>(ConsoleWindow.Left + column - 1),
                static_cast<uint8_t>(ConsoleWindow.Top + row - 1));
}

uint8_t CursorColumn() {
    uint8_t column;
    uint8_t row;
    ReadCursor(column, row);
    return static_cast<uint8_t>(column - ConsoleWindow.Left + 1);
}

uint8_t CursorRow() {
    uint8_t column;
    uint8_t row;
    ReadCursor(column, row);
    return static_cast<uint8_t>(row - ConsoleWindow.Top + 1);
}

void InsertLine() {
    uint8_t column;
    uint8_t row;
    ReadCursor(column, row);
    KeepCursorInWindow(column, row);
    ScrollWindowPart(row, false);
}

void DeleteLine() {
    uint8_t column;
    uint8_t row;
    ReadCursor(column, row);
    KeepCursorInWindow(column, row);
    ScrollWindowPart(row, true);
}

void WriteText(const char* chars, uint16_t length) {
    CheckBreak();
    PutChars(chars, length);
}

// int 16h AH=01h: ZF clear when a key waits. After Ctrl-Break the BIOS leaves
// the word 0000h in the buffer; the flag is seen first.
bool KeyAvailable() {
    CheckBreak();
    if (ScanCodePending) {
        return true;
    }
    uint16_t ax = 0x0100;
    uint8_t none;
    asm volatile("int $0x16\n\tsetz %1" : "+a"(ax), "=q"(none) : : "memory", "cc");
    return none == 0;
}

// int 16h AH=00h waits for a key: AL is its character, 0 for an extended key
// whose scan code (AH) the next call hands out.
uint8_t ReadCharacter() {
    CheckBreak();
    if (ScanCodePending) {
        ScanCodePending = false;
        return PendingScanCode;
    }
    uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    // A Ctrl-Break that came while the BIOS waited wins over the key.
    CheckBreak();
    if (LowByte(ax) == 0) {
        ScanCodePending = true;
        PendingScanCode = HighByte(ax);
    }
    return LowByte(ax);
}

// A busy wait on the BIOS tick (about 18.2 a second, 91 in 5000 ms), rounded
// up to whole ticks. The tick count's low word wraps as an unsigned number;
// at midnight the BIOS starts the count again and the wait ends early.
void Delay(uint16_t milliseconds) {
    uint16_t ticks =
        static_cast<uint16_t>((static_cast<uint32_t>(milliseconds) * 91 + 4999) / 5000);
    uint16_t start = FarReadWord(BiosDataSegment, TickCountOffset);
    while (static_cast<uint16_t>(FarReadWord(BiosDataSegment, TickCountOffset) - start) < ticks) {
    }
}
