// The console services of a real PC that the shared window logic
// (platform/console_window.cpp) leaves to the target: the start-up with the
// Ctrl-Break handlers, the mode change through the video BIOS, the keyboard
// through int 16h, the delay on the BIOS tick, and at the end what the
// start-up changed.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/console_cells.h"
#include "platform/console_window.h"
#include "platform/dos/dos_calls.h"

namespace {

// BIOS data: the timer tick count and the screen's columns.
constexpr uint16_t TickCountOffset = 0x006C;
constexpr uint16_t ColumnsOffset = 0x004A;

// What the start-up found and changed, for the end to put back: a 40-column
// mode (0 or 1) that the start-up switched to its 80-column twin (NoMode when
// it switched nothing), the attribute under the cursor and the cursor shape.
constexpr uint8_t NoMode = 0xFF;
uint8_t FortyColumnMode = NoMode;
uint8_t StartAttr = 0x07;
uint16_t StartCursorShape = 0x0607;

// The scan code of an extended key, handed out by the next read.
bool ScanCodePending = false;
uint8_t PendingScanCode = 0;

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
    WindowStartUp();
    StartAttr = TextAttr;
    FortyColumnMode = NoMode;
    if (mode <= 1) {
        regs = {MakeWord(0x00, static_cast<uint8_t>(mode + 2)), 0, 0, 0};
        VideoBios(regs);
        FortyColumnMode = mode;
        WindowToWholeScreen();
    }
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
            static_cast<uint16_t>(FarReadByte(BiosDataSegment, ColumnsOffset) * CellScreenRows());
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
