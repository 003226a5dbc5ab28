// The DOS call (int 21h) and far reads of the BIOS data area.
#include "platform/dos/dos_calls.h"

void DosCall(DosRegisters& regs) {
    uint16_t ax = regs.AX;
    uint16_t bx = regs.BX;
    uint16_t cx = regs.CX;
    uint16_t dx = regs.DX;
    uint32_t carry;  // all ones when the carry came back set
    asm volatile("int $0x21\n\tsbbl %4, %4"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=D"(carry)
                 :
                 : "memory", "cc", "esi");
    regs.AX = ax;
    regs.BX = bx;
    regs.CX = cx;
    regs.DX = dx;
    regs.Carry = carry != 0;
}

// ES is borrowed for the one access and given back; the offset goes in as a
// 32-bit register with a zero upper half.
uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("pushl %%es\n\tmov %w1, %%es\n\tmovb %%es:(%2), %0\n\tpopl %%es"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

uint16_t FarReadWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("pushl %%es\n\tmov %w1, %%es\n\tmovw %%es:(%2), %0\n\tpopl %%es"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

uint16_t ProgramSegment() {
    uint16_t ds;
    asm volatile("mov %%ds, %0" : "=r"(ds));
    return ds;
}
