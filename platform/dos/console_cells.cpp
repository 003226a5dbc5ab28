// The screen cells under the console window on a real PC, through the video
// BIOS (int 10h): the cursor of page 0, characters written with their
// attribute as the adapter stores them, the BIOS scroll of a rectangle, the
// bell through the teletype; the rows from the BIOS data area and Ctrl-Break
// from the int 1Bh handler's flag.
#include "platform/console_cells.h"

#include "platform/bios.h"
#include "platform/dos/dos_calls.h"

namespace {

// As many 80-column rows as 32 KB of video memory holds.
constexpr uint8_t MaxRows = 204;

// BIOS data: on EGA and later, the rows less one.
constexpr uint16_t RowsLessOneOffset = 0x0084;

}  // namespace

// CGA and MDA BIOSes keep no row count: they have 25 rows.
uint8_t CellScreenRows() {
    uint8_t rowsLessOne = FarReadByte(BiosDataSegment, RowsLessOneOffset);
    if (rowsLessOne == 0) {
        return 25;
    }
    return rowsLessOne >= MaxRows ? MaxRows : static_cast<uint8_t>(rowsLessOne + 1);
}

void CellReadCursor(uint8_t& column, uint8_t& row) {
    Registers regs = {0x0300, 0x0000, 0, 0};
    VideoBios(regs);
    column = static_cast<uint8_t>(LowByte(regs.DX) + 1);
    row = static_cast<uint8_t>(HighByte(regs.DX) + 1);
}

void CellPlaceCursor(uint8_t column, uint8_t row) {
    Registers regs = {0x0200, 0x0000, 0,
                      MakeWord(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1))};
    VideoBios(regs);
}

// int 10h AH=09h writes at the cursor, so the cursor goes to the cell first.
void CellPut(uint8_t column, uint8_t row, uint8_t character, uint8_t attr) {
    CellPlaceCursor(column, row);
    Registers regs = {MakeWord(0x09, character), MakeWord(0, attr), 1, 0};
    VideoBios(regs);
}

// int 10h AH=08h reads at the cursor: the cursor visits the cell and comes
// back when it stands elsewhere.
uint8_t CellAttr(uint8_t column, uint8_t row) {
    uint8_t cursorColumn;
    uint8_t cursorRow;
    CellReadCursor(cursorColumn, cursorRow);
    bool elsewhere = cursorColumn != column || cursorRow != row;
    if (elsewhere) {
        CellPlaceCursor(column, row);
    }
    Registers regs = {0x0800, 0x0000, 0, 0};
    VideoBios(regs);
    if (elsewhere) {
        CellPlaceCursor(cursorColumn, cursorRow);
    }
    return HighByte(regs.AX);
}

// int 10h AH=06h (up) or 07h (down) by one row, BH the new row's attribute.
void CellScroll(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool up, uint8_t attr) {
    Registers regs = {MakeWord(up ? 0x06 : 0x07, 1), MakeWord(attr, 0),
                      MakeWord(static_cast<uint8_t>(top - 1), static_cast<uint8_t>(left - 1)),
                      MakeWord(static_cast<uint8_t>(bottom - 1), static_cast<uint8_t>(right - 1))};
    VideoBios(regs);
}

// The BIOS teletype beeps at character 7 and stores nothing.
void CellBell() {
    Registers regs = {0x0E07, 0x0000, 0, 0};
    VideoBios(regs);
}

bool CellBreakRequested() {
    return BreakRequested();
}

// Nothing on a PC shows text outside the screen.
void CellNoteText(const char*, uint16_t) {}
