// The direct text-screen writer: where video memory lies, the snow-free store
// on CGA-class adapters, attribute bytes, the adapter queries and the blink
// switch.
#include "console/screen_writer.h"

#include "platform/bios.h"
#include "platform/video.h"

uint16_t VideoSegment = ColourSegment;
bool RetraceWait = false;

namespace {

constexpr uint8_t DisplayDisabledBit = 0x01;  // a retrace is under way
constexpr uint8_t VerticalRetraceBit = 0x08;

// One cell into video memory. On a CGA the store waits for the start of a
// horizontal retrace (or any point of a vertical one), with interrupts held
// off from the first status read until the store, so that no interrupt can
// push the store out of the retrace.
void StoreCell(uint16_t offset, uint16_t cell) {
    if (!RetraceWait) {
        VideoStore(VideoSegment, offset, cell);
        return;
    }
    DisableInterrupts();
    for (;;) {
        uint8_t status = PortIn(CgaStatusPort);
        if ((status & VerticalRetraceBit) != 0) {
            break;
        }
        if ((status & DisplayDisabledBit) != 0) {
            continue;  // a retrace already running is let pass: too little of it may be left
        }
        while ((PortIn(CgaStatusPort) & DisplayDisabledBit) == 0) {
        }
        break;
    }
    VideoStore(VideoSegment, offset, cell);
    EnableInterrupts();
}

}  // namespace

void SelectVideoSegment() {
    if (GetVideoMode() == 7) {
        VideoSegment = MonochromeSegment;
        RetraceWait = false;
    } else {
        VideoSegment = ColourSegment;
        RetraceWait = !IsEgaOrBetter();
    }
}

void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const char* chars, uint8_t count) {
    // The offset is 16-bit and wraps as the real one does; the caller keeps
    // the text on the screen.
    uint16_t offset = static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2);
    for (uint8_t i = 0; i < count; ++i) {
        uint16_t cell = MakeWord(attribute, static_cast<uint8_t>(chars[i]));
        StoreCell(offset, cell);
        offset = static_cast<uint16_t>(offset + 2);
    }
}

void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const ShortString& text) {
    WriteAt(column, row, attribute, text.Chars, text.Length);
}

void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const char* text) {
    uint8_t count = 0;
    while (count < ShortStringCapacity && text[count] != '\0') {
        ++count;
    }
    WriteAt(column, row, attribute, text, count);
}

uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
    return static_cast<uint8_t>((background * 16) | foreground);
}

bool IsColourScreen() {
    return VideoSegment == ColourSegment;
}

// Three video BIOS queries, VGA ones first; a BIOS without the function hands
// the registers back unchanged, so that query fails.
bool IsEgaOrBetter() {
    Registers regs{};
    regs.AX = 0x1C00;  // VGA: size of the video state buffer
    regs.CX = 0x0007;
    VideoBios(regs);
    if (LowByte(regs.AX) == 0x1C) {
        return true;
    }
    regs = Registers{};
    regs.AX = 0x1200;  // VGA: enable CPU access to video memory
    regs.BX = 0x0032;
    VideoBios(regs);
    if (LowByte(regs.AX) == 0x12) {
        return true;
    }
    regs = Registers{};
    regs.AX = 0x1200;  // EGA: configuration information
    regs.BX = 0x0010;
    regs.CX = 0xFFFF;
    VideoBios(regs);
    return regs.CX != 0xFFFF;
}

uint8_t GetVideoMode() {
    Registers regs{};
    regs.AX = 0x0F00;
    VideoBios(regs);
    return LowByte(regs.AX);
}

void BlinkOff(ScreenAdapter adapter) {
    if (adapter == ScreenAdapter::CgaClass) {
        // 80x25 text, video on, blink off. The BIOS's copy of the register is
        // left as it was.
        PortOut(CgaModeControlPort, 0x09);
    } else if (adapter == ScreenAdapter::EgaVgaClass) {
        Registers regs{};
        regs.AX = 0x1003;
        regs.BX = 0x0000;  // bit 7 is intensity
        VideoBios(regs);
    }
}

void BlinkOn(ScreenAdapter adapter) {
    if (adapter == ScreenAdapter::CgaClass) {
        PortOut(CgaModeControlPort, 0x29);
    } else if (adapter == ScreenAdapter::EgaVgaClass) {
        Registers regs{};
        regs.AX = 0x1003;
        regs.BX = 0x0001;  // bit 7 is blink
        VideoBios(regs);
    }
}

ShortString RepeatChar(char c, uint8_t count) {
    ShortString result;
    result.Length = count;
    for (uint8_t i = 0; i < count; ++i) {
        result.Chars[i] = c;
    }
    return result;
}
