// The text cursor's shape through the video BIOS (int 10h, AH = 01h).
#include "console/cursor.h"

#include "console/screen_writer.h"
#include "platform/bios.h"
#include "platform/video.h"

uint8_t NormalCursorStart = 6;

void CursorStartUp() {
    NormalCursorStart = VideoSegment == MonochromeSegment ? 12 : 6;
}

namespace {

void SetCursorShape(uint8_t startLine, uint8_t endLine) {
    Registers regs{};
    regs.AX = 0x0100;
    regs.CX = MakeWord(startLine, endLine);
    VideoBios(regs);
}

}  // namespace

// A monochrome character cell has 14 scan lines, a colour one 8.
void NormalCursor() {
    SetCursorShape(NormalCursorStart, VideoSegment == MonochromeSegment ? 13 : 7);
}

void HiddenCursor() {
    SetCursorShape(14, 0);
}
