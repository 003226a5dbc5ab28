// The console services of a real PC that the shared window logic
// (platform/console_window.cpp) leaves to the target: the start-up with the
// Ctrl-Break handlers, the mode change through the video BIOS, the keyboard
// through int 16h and the delay on the BIOS tick.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/console_window.h"
#include "platform/dos/dos_calls.h"

namespace {

// BIOS data: the timer tick count.
constexpr uint16_t TickCountOffset = 0x006C;

// The scan code of an extended key, handed out by the next read.
bool ScanCodePending = false;
uint8_t PendingScanCode = 0;

}  // namespace

void ConsoleStartUp() {
    InstallBreakHandlers();
    Registers regs = {0x0F00, 0, 0, 0};
    VideoBios(regs);
    uint8_t mode = LowByte(regs.AX);
    if (mode > 3 && mode != 7) {
        SetTextMode3();
    }
    WindowStartUp();
}

void SetTextMode3() {
    Registers regs = {0x0003, 0, 0, 0};
    VideoBios(regs);
    WindowToWholeScreen();
}

// A PC's rows stay as the start-up found them.
uint8_t ScreenRowsNow() {
    return WindowBottomRow();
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
