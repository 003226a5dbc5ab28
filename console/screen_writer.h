// The direct text-screen writer: strings stored straight into video memory
// (waiting for the horizontal retrace on CGA-class adapters), attribute bytes,
// the adapter queries and the blink switch.
#pragma once

#include <stdint.h>

#include "console/screen_state.h"
#include "console/short_string.h"

// Set once by SelectVideoSegment.
extern uint16_t VideoSegment;
extern bool RetraceWait;

// Start-up: chooses the video segment and the retrace wait from the video mode.
void SelectVideoSegment();

// Stores the text cell by cell from (column, row) in one attribute; a text
// that runs past column 80 continues on the next row. No clipping, no cursor
// move, TextAttr untouched.
void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const ShortString& text);
void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const char* text);
void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const char* chars, uint8_t count);

// The low 8 bits of background * 16 OR foreground (the foreground unmasked).
uint8_t MakeAttr(uint8_t foreground, uint8_t background);

bool IsColourScreen();
bool IsEgaOrBetter();
uint8_t GetVideoMode();

// Attribute bit 7 as bright background (BlinkOff) or blink (BlinkOn); a
// monochrome adapter has no switch.
void BlinkOff(ScreenAdapter adapter);
void BlinkOn(ScreenAdapter adapter);

// `count` copies of `c`.
ShortString RepeatChar(char c, uint8_t count);
