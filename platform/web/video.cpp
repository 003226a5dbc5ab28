// Video memory, the adapter's ports and the interrupt flag in the page: the
// VGA's video RAM at B800h is a plain array, and a VGA has no snow to wait
// for (the reader waits for retraces on CGA-class adapters only).
#include "platform/video.h"

#include "platform/web/web_pc.h"

// A store anywhere else than B800h, where a VGA in mode 3 shows its text, is
// refused; offsets are kept inside the array.
void VideoStore(uint16_t segment, uint16_t offset, uint16_t cell) {
    if (segment != ColourSegment) {
        return;
    }
    const uint16_t bounded = static_cast<uint16_t>(offset & (WebVideoRamBytes - 1) & ~1u);
    WebVideoRam[bounded] = static_cast<uint8_t>(cell & 0xFF);
    WebVideoRam[bounded + 1] = static_cast<uint8_t>(cell >> 8);
}

// The CGA status port, should anything read it: display and retrace in
// turn, so that a wait for either ends.
uint8_t PortIn(uint16_t port) {
    static uint8_t phase = 0;
    if (port != CgaStatusPort) {
        return 0xFF;
    }
    phase = static_cast<uint8_t>(phase ^ 0x09);
    return phase;
}

void PortOut(uint16_t, uint8_t) {}

void DisableInterrupts() {}

void EnableInterrupts() {}
