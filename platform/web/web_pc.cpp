// The page's PC: its state, the mode set and the cells of the screen.
#include "platform/web/web_pc.h"

uint8_t WebVideoRam[WebVideoRamBytes];
WebPcState WebPc;

namespace {

constexpr uint8_t NormalCursorStart = 6;
constexpr uint8_t NormalCursorEnd = 7;

void BlankRam() {
    // The index steps by cell, character byte then attribute byte, and covers the whole array, not
    // just the rows shown.
    for (uint16_t i = 0; i < WebVideoRamBytes; i += 2) {
        WebVideoRam[i] = ' ';
        WebVideoRam[i + 1] = 0x07;
    }
}

}  // namespace

void WebPcSetMode(uint8_t mode) {
    WebPc.VideoMode = mode;
    BlankRam();
    WebPc.CursorColumn0 = 0;
    WebPc.CursorRow0 = 0;
    WebPc.CursorStart = NormalCursorStart;
    WebPc.CursorEnd = NormalCursorEnd;
    WebPc.Blink = 1;
}

void WebPcReset(uint8_t rows) {
    WebPc.VideoRam = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(WebVideoRam));
    // The mode set leaves Rows and VideoRam alone, so both may be filled in before it.
    WebPc.Rows = rows;
    WebPcSetMode(3);
}

// Offsets are kept inside the video RAM whatever the coordinates.
uint16_t WebPcCell(uint8_t column, uint8_t row) {
    // Column 2 of row 3 gives (2 * 80 + 1) * 2 = 322. The arithmetic is unsigned: column 0 of row
    // 1 wraps to a huge offset, which the bound below catches.
    const uint32_t offset = ((row - 1u) * WebScreenColumns + (column - 1u)) * 2u;
    if (offset + 1 >= WebVideoRamBytes) {
        // Outside the array a cell reads as BlankRam leaves it: a space in 07h.
        return 0x0720;
    }
    return static_cast<uint16_t>(WebVideoRam[offset] | (WebVideoRam[offset + 1] << 8));
}

void WebPcSetCell(uint8_t column, uint8_t row, uint16_t cell) {
    const uint32_t offset = ((row - 1u) * WebScreenColumns + (column - 1u)) * 2u;
    if (offset + 1 >= WebVideoRamBytes) {
        return;
    }
    WebVideoRam[offset] = static_cast<uint8_t>(cell & 0xFF);
    WebVideoRam[offset + 1] = static_cast<uint8_t>(cell >> 8);
}
