// The PC BIOS and DOS services the reader calls: the video BIOS (int 10h),
// the printer status (int 17h) and the DOS idle call (int 28h).
#pragma once

#include <stdint.h>

// The general registers of a software interrupt call, in and out.
struct Registers {
    uint16_t AX;
    uint16_t BX;
    uint16_t CX;
    uint16_t DX;
};

constexpr uint16_t MakeWord(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>((high << 8) | low);
}
constexpr uint8_t HighByte(uint16_t word) {
    return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t LowByte(uint16_t word) {
    return static_cast<uint8_t>(word & 0xFF);
}

// Interrupt 10h with the given registers; the BIOS's answer comes back in them.
void VideoBios(Registers& regs);

// Interrupt 17h, AH = 02h, DX = printer: the status byte the BIOS returns in AH.
uint8_t PrinterBiosStatus(uint16_t printer);

// Interrupt 28h: lets resident programs run while the reader waits for a key.
void DosIdle();
