// Ctrl-Break and DOS's ways of ending a program on its own, on a real PC. The
// keyboard BIOS calls int 1Bh when Ctrl-Break is pressed (after emptying its
// buffer, and before storing the word 0000h in it); the program's handler
// only sets a flag, which the console reads at its next key read or text
// output. DOS's Ctrl-C end (int 23h) is answered with "go on", and its
// critical-error question (int 24h: "Abort, Retry, Fail?" for a full or
// write-protected disk or a printer that is off) with "fail", so that the
// call reports an error the print job shows, the screen stays the reader's,
// and DOS never ends the program past ExitProgram. ExitProgram puts the
// vectors back: DOS does not restore int 1Bh itself.
#include "platform/dos/dos_calls.h"

// The handlers run with CS on the program's segment and DS on whatever was
// interrupted, so the flag is reached through CS.
extern "C" volatile uint8_t BreakFlag;
extern "C" void BreakHandler();
extern "C" void ControlCHandler();
extern "C" void CriticalErrorHandler();

volatile uint8_t BreakFlag = 0;

asm(R"(
    .pushsection .text
    .code16
BreakHandler:
    movb $1, %cs:BreakFlag
    iretw
ControlCHandler:
    iretw
CriticalErrorHandler:
    movb $3, %al
    iretw
    .code16gcc
    .popsection
)");

namespace {

struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};

constexpr uint8_t BreakVector = 0x1B;
constexpr uint8_t ControlCVector = 0x23;
constexpr uint8_t CriticalErrorVector = 0x24;

FarPointer SavedBreakVector;
FarPointer SavedControlCVector;
FarPointer SavedCriticalErrorVector;
bool Installed = false;

// int 21h AH=35h answers in ES:BX.
FarPointer GetVector(uint8_t vector) {
    uint16_t ax = static_cast<uint16_t>(0x3500 | vector);
    uint16_t bx;
    uint16_t es;
    asm volatile("pushl %%es\n\tint $0x21\n\tmov %%es, %w[es]\n\tpopl %%es"
                 : "+a"(ax), "=b"(bx), [es] "=r"(es)
                 :
                 : "memory", "cc");
    return {bx, es};
}

// int 21h AH=25h takes DS:DX; DS is borrowed for the call.
void SetVector(uint8_t vector, FarPointer handler) {
    uint16_t ax = static_cast<uint16_t>(0x2500 | vector);
    asm volatile("pushl %%ds\n\tmov %w[segment], %%ds\n\tint $0x21\n\tpopl %%ds"
                 : "+a"(ax)
                 : [segment] "r"(handler.Segment), "d"(handler.Offset)
                 : "memory", "cc");
}

uint16_t CodeSegment() {
    uint16_t cs;
    asm volatile("mov %%cs, %0" : "=r"(cs));
    return cs;
}

uint16_t OffsetOf(void (*handler)()) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
}

}  // namespace

void InstallBreakHandlers() {
    if (Installed) {
        return;
    }
    SavedBreakVector = GetVector(BreakVector);
    SavedControlCVector = GetVector(ControlCVector);
    SavedCriticalErrorVector = GetVector(CriticalErrorVector);
    BreakFlag = 0;
    SetVector(BreakVector, {OffsetOf(BreakHandler), CodeSegment()});
    SetVector(ControlCVector, {OffsetOf(ControlCHandler), CodeSegment()});
    SetVector(CriticalErrorVector, {OffsetOf(CriticalErrorHandler), CodeSegment()});
    Installed = true;
}

void RemoveBreakHandlers() {
    if (!Installed) {
        return;
    }
    SetVector(BreakVector, SavedBreakVector);
    SetVector(ControlCVector, SavedControlCVector);
    SetVector(CriticalErrorVector, SavedCriticalErrorVector);
    Installed = false;
}

bool BreakRequested() {
    return BreakFlag != 0;
}
