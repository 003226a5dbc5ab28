// Direct access to the PC's text-mode video memory, its I/O ports and the
// processor's interrupt flag.
#pragma once

#include <stdint.h>

// One 16-bit store into video memory: character in the low byte, attribute in
// the high byte. Every store lands inside the adapter's video memory, whatever
// the offset.
void VideoStore(uint16_t segment, uint16_t offset, uint16_t cell);

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

void DisableInterrupts();
void EnableInterrupts();

// The text-mode video memory: the monochrome adapter's and the colour
// adapters' segment.
constexpr uint16_t MonochromeSegment = 0xB000;
constexpr uint16_t ColourSegment = 0xB800;

// Ports of the CGA-class adapters.
constexpr uint16_t CgaStatusPort = 0x3DA;
constexpr uint16_t CgaModeControlPort = 0x3D8;
