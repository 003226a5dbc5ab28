// The BIOS and DOS services of platform/bios.h in the page: the video BIOS
// answered as a VGA's answers, a printer that is always ready (its bytes
// become a printed page) and the DOS idle call, which waits for a key.
#include "platform/bios.h"

#include "platform/web/page_calls.h"
#include "platform/web/web_pc.h"

namespace {

// The text modes of a VGA; the page draws mode 3's screen for all of them.
bool IsTextMode(uint8_t mode) {
    return mode <= 3 || mode == 7;
}

void AnswerVgaQuery(Registers& regs) {
    const uint8_t ah = HighByte(regs.AX);
    const uint8_t al = LowByte(regs.AX);
    const uint8_t bl = LowByte(regs.BX);
    if (ah == 0x12 && bl == 0x10) {
        // Colour display, 256 KB, no feature bits, an enhanced colour display.
        regs.BX = MakeWord(0, 3);
        regs.CX = MakeWord(0x00, 0x09);
    } else if (ah == 0x12 && bl == 0x32 && al <= 1) {
        regs.AX = MakeWord(ah, 0x12);
    } else if (ah == 0x1C && al <= 2) {
        regs.AX = MakeWord(ah, 0x1C);
        if (al == 0) {
            regs.BX = 0x000D;  // 64-byte blocks for the states in CX
        }
    }
}

}  // namespace

void VideoBios(Registers& regs) {
    const uint8_t ah = HighByte(regs.AX);
    const uint8_t al = LowByte(regs.AX);
    switch (ah) {
        case 0x00:
            if (IsTextMode(al & 0x7F)) {
                WebPcSetMode(al & 0x7F);
            }
            return;
        case 0x01:
            WebPc.CursorStart = HighByte(regs.CX);
            WebPc.CursorEnd = LowByte(regs.CX);
            return;
        case 0x02:
            if (HighByte(regs.BX) == 0) {
                WebPc.CursorColumn0 = LowByte(regs.DX);
                WebPc.CursorRow0 = HighByte(regs.DX);
            }
            return;
        case 0x03:
            if (HighByte(regs.BX) == 0) {
                regs.DX = MakeWord(WebPc.CursorRow0, WebPc.CursorColumn0);
                regs.CX = MakeWord(WebPc.CursorStart, WebPc.CursorEnd);
            }
            return;
        case 0x0F:
            regs.AX = MakeWord(WebScreenColumns, WebPc.VideoMode);
            regs.BX = MakeWord(0, LowByte(regs.BX));
            return;
        case 0x10:
            if (al == 0x03 && LowByte(regs.BX) <= 1) {
                WebPc.Blink = LowByte(regs.BX);
            }
            return;
        default:
            AnswerVgaQuery(regs);
            return;
    }
}

// Busy clear, acknowledged, selected: the page's printer is its print view,
// which never runs out of paper nor goes off line.
uint8_t PrinterBiosStatus(uint16_t) {
    return 0x90;
}

void DosIdle() {
    if (PageKeyCount() == 0 && !PageBreakRequested()) {
        PageWaitForKey(WaitAtIdle);
    }
}
