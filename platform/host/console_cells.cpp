// The screen cells under the console window on a host: the PC model's
// displayed video RAM and its BIOS cursor of page 0, with the bell, the
// Ctrl-Break request and the console text going to the front. Row moves go
// through the model's row copies, which record them for the terminal
// front's scroll detection.
#include "platform/console_cells.h"

#include "platform/bios.h"
#include "platform/host/front.h"
#include "platform/host/pc_model.h"

uint8_t CellScreenRows() {
    return PcModelRows();
}

void CellReadCursor(uint8_t& column, uint8_t& row) {
    column = static_cast<uint8_t>(PcModelCursorColumn0() + 1);
    row = static_cast<uint8_t>(PcModelCursorRow0() + 1);
}

void CellPlaceCursor(uint8_t column, uint8_t row) {
    PcModelSetCursor0(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void CellPut(uint8_t column, uint8_t row, uint8_t character, uint8_t attr) {
    PcModelSetCell(column, row, MakeWord(attr, character));
}

uint8_t CellAttr(uint8_t column, uint8_t row) {
    return HighByte(PcModelCell(column, row));
}

// Row by row, from the end the rows move away from, then the new row.
void CellScroll(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool up, uint8_t attr) {
    uint16_t blank = MakeWord(attr, ' ');
    if (up) {
        for (uint8_t row = top; row < bottom; ++row) {
            PcModelCopyRowCells(static_cast<uint8_t>(row + 1), row, left, right);
        }
        PcModelFillRowCells(bottom, left, right, blank);
    } else {
        for (uint8_t row = bottom; row > top; --row) {
            PcModelCopyRowCells(static_cast<uint8_t>(row - 1), row, left, right);
        }
        PcModelFillRowCells(top, left, right, blank);
    }
}

void CellBell() {
    FrontBell();
}

bool CellBreakRequested() {
    return FrontBreakRequested();
}

void CellNoteText(const char* chars, uint16_t length) {
    FrontConsoleText(chars, length);
}
