// The screen under the console window in the page: the cells of the page's
// PC, its BIOS cursor, the bell and Ctrl-Break, which the page takes as a key
// combination of its own (Ctrl+Pause, or its Ctrl-Break button).
#include "platform/console_cells.h"

#include "platform/web/page_calls.h"
#include "platform/web/web_pc.h"

uint8_t CellScreenRows() {
    return WebPc.Rows;
}

void CellReadCursor(uint8_t& column, uint8_t& row) {
    column = static_cast<uint8_t>(WebPc.CursorColumn0 + 1);
    row = static_cast<uint8_t>(WebPc.CursorRow0 + 1);
}

void CellPlaceCursor(uint8_t column, uint8_t row) {
    WebPc.CursorColumn0 = static_cast<uint8_t>(column - 1);
    WebPc.CursorRow0 = static_cast<uint8_t>(row - 1);
}

void CellPut(uint8_t column, uint8_t row, uint8_t character, uint8_t attr) {
    WebPcSetCell(column, row, static_cast<uint16_t>(character | (attr << 8)));
}

uint8_t CellAttr(uint8_t column, uint8_t row) {
    return static_cast<uint8_t>(WebPcCell(column, row) >> 8);
}

void CellScroll(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool up, uint8_t attr) {
    const uint16_t blank = static_cast<uint16_t>(' ' | (attr << 8));
    if (up) {
        for (uint8_t row = top; row < bottom; ++row) {
            for (uint8_t column = left; column <= right; ++column) {
                WebPcSetCell(column, row, WebPcCell(column, static_cast<uint8_t>(row + 1)));
            }
        }
    } else {
        for (uint8_t row = bottom; row > top; --row) {
            for (uint8_t column = left; column <= right; ++column) {
                WebPcSetCell(column, row, WebPcCell(column, static_cast<uint8_t>(row - 1)));
            }
        }
    }
    const uint8_t incoming = up ? bottom : top;
    for (uint8_t column = left; column <= right; ++column) {
        WebPcSetCell(column, incoming, blank);
    }
}

void CellBell() {
    PageBell();
}

bool CellBreakRequested() {
    return PageBreakRequested() != 0;
}

void CellNoteText(const char*, uint16_t) {}
