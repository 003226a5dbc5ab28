// The BIOS and DOS services of platform/bios.h on a real PC: the video BIOS
// (int 10h), the printer status (int 17h) and the DOS idle call (int 28h).
#include "platform/bios.h"

// Some video BIOS functions change BP, SI or DI; BP is saved by hand since the
// compiler may keep its frame in it.
void VideoBios(Registers& regs) {
    uint16_t ax = regs.AX;
    uint16_t bx = regs.BX;
    uint16_t cx = regs.CX;
    uint16_t dx = regs.DX;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 :
                 : "memory", "cc", "esi", "edi");
    regs.AX = ax;
    regs.BX = bx;
    regs.CX = cx;
    regs.DX = dx;
}

uint8_t PrinterBiosStatus(uint16_t printer) {
    uint16_t ax = 0x0200;
    asm volatile("int $0x17" : "+a"(ax) : "d"(printer) : "memory", "cc");
    return HighByte(ax);
}

void DosIdle() {
    asm volatile("int $0x28" ::: "memory", "cc");
}
