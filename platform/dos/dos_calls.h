// What the DOS implementation files share: a software-interrupt call with the
// general registers and the carry flag, far reads and writes of single words
// outside the program's segment (the BIOS data area), the Ctrl-Break flag and
// the start-up data of the process. Compiled as 16-bit real-mode code
// (.code16gcc): every address held in a 32-bit register has a zero upper half.
#pragma once

#include <stdint.h>

// The registers of a DOS call in and out; DS and ES stay the program's own.
struct DosRegisters {
    uint16_t AX;
    uint16_t BX;
    uint16_t CX;
    uint16_t DX;
    bool Carry;  // out: set when DOS reports an error (AX holds its code)
};

// Interrupt 21h. DS:DX names a near pointer of the program where a call takes
// a name or a buffer.
void DosCall(DosRegisters& regs);

// The BIOS data area at segment 0040h.
constexpr uint16_t BiosDataSegment = 0x0040;

uint8_t FarReadByte(uint16_t segment, uint16_t offset);
uint16_t FarReadWord(uint16_t segment, uint16_t offset);

// The segment of the program and of its PSP (a .COM has only the one).
uint16_t ProgramSegment();

// Installs the program's Ctrl-Break handling (int 1Bh sets BreakRequested;
// DOS's Ctrl-C end, int 23h, goes on and its critical errors, int 24h, fail
// the call) and removes it again; ExitProgram removes it on every way out.
void InstallBreakHandlers();
void RemoveBreakHandlers();
bool BreakRequested();

// Puts back what the console's start-up changed: a 40-column video mode and,
// after a Ctrl-Break end, the cursor shape. ExitProgram calls it.
void ConsoleShutDown();

// The command tail of the PSP, copied at start-up before anything can reuse
// that part of the PSP (it is also the default disk transfer area).
void SaveCommandTail();
