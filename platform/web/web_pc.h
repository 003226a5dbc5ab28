// The PC inside the page: a colour VGA in text mode 3 with its video RAM at
// B800h as a plain array, the BIOS cursor of page 0 and its shape, the
// blink/intensity switch and the rows the screen has. The page's script reads
// this state from the module's memory to draw the screen.
#pragma once

#include <stdint.h>

constexpr uint16_t WebVideoRamBytes = 32768;
constexpr uint8_t WebScreenColumns = 80;

// The layout the page's script reads (WebPcStateAddress): keep the fields
// and their order as they are.
struct WebPcState {
    uint32_t VideoRam;  // address of the B800h array
    uint8_t Rows;
    uint8_t VideoMode;
    uint8_t CursorColumn0;
    uint8_t CursorRow0;
    uint8_t CursorStart;
    uint8_t CursorEnd;
    uint8_t Blink;  // 1: attribute bit 7 blinks; 0: bright background
    uint8_t Reserved;
};

extern WebPcState WebPc;
extern uint8_t WebVideoRam[WebVideoRamBytes];

// A fresh PC: every cell a space in 07h, the cursor home with its normal
// shape, blinking on, mode 3, the page's rows.
void WebPcReset(uint8_t rows);

// Int 10h AH=00h: the screen cleared, the cursor home with its normal shape,
// blinking on. The rows stay as the page's setting has them.
void WebPcSetMode(uint8_t mode);

// A 1-based cell of the screen: character low byte, attribute high.
uint16_t WebPcCell(uint8_t column, uint8_t row);
void WebPcSetCell(uint8_t column, uint8_t row, uint16_t cell);
