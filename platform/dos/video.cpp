// Video memory, the adapter's I/O ports and the interrupt flag on a real PC.
#include "platform/video.h"

namespace {

// Video memory is 32 KB from B000h (monochrome) and from B800h (colour):
// offsets are kept inside it, so that no store reaches memory of another kind
// whatever the caller computed.
constexpr uint16_t VideoOffsetMask = 0x7FFF;

}  // namespace

// One 16-bit store per cell through ES, so that a CGA sees one access per
// retrace. A segment other than the two of the PC's text modes is refused.
void VideoStore(uint16_t segment, uint16_t offset, uint16_t cell) {
    if (segment != 0xB000 && segment != 0xB800) {
        return;
    }
    // A cell at the very end would put its attribute byte past the mask.
    uint32_t bounded = static_cast<uint32_t>(offset & VideoOffsetMask & ~1u);
    asm volatile("pushl %%es\n\tmov %w0, %%es\n\tmovw %w1, %%es:(%2)\n\tpopl %%es"
                 :
                 : "r"(segment), "r"(cell), "r"(bounded)
                 : "memory");
}

uint8_t PortIn(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "d"(port));
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "d"(port));
}

void DisableInterrupts() {
    asm volatile("cli" ::: "memory");
}

void EnableInterrupts() {
    asm volatile("sti" ::: "memory");
}
