// Video memory, the adapter's I/O ports and the interrupt flag of
// platform/video.h on a host: the PC model's.
#include "platform/video.h"

#include "platform/host/pc_model.h"

void VideoStore(uint16_t segment, uint16_t offset, uint16_t cell) {
    PcModelVideoStore(segment, offset, cell);
}

uint8_t PortIn(uint16_t port) {
    return PcModelPortIn(port);
}

void PortOut(uint16_t port, uint8_t value) {
    PcModelPortOut(port, value);
}

void DisableInterrupts() {
    PcModelDisableInterrupts();
}

void EnableInterrupts() {
    PcModelEnableInterrupts();
}
