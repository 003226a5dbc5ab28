// Text-mode console services: the window, the BIOS cursor of page 0, line
// insert and delete, text output at the cursor in TextAttr, the keyboard and
// the millisecond delay. The viewer, the printer dialog and the console
// toolkit rely on these results and on nothing of how they are produced.
#pragma once

#include <stdint.h>

// The console's current attribute: text output and line insert/delete use it.
// The line drawer keeps the highlight in it from one row to the next, and the
// field editor and the status row set it for their own writes.
extern uint8_t TextAttr;

// Runs before everything else: keeps text modes 0..3 and 7 (any other mode
// becomes mode 3), makes the window the whole screen and takes TextAttr from
// the cell under the cursor with bit 7 cleared.
void ConsoleStartUp();

// 80 x 25 colour text; the window becomes the whole screen again.
void SetTextMode3();

// 1-based screen row of the window's last row.
uint8_t WindowBottomRow();

// The screen's rows now, as the window's bottom row. A PC's rows never change
// while the program runs. A host's display can be resized: its new rows take
// effect at this call, and the window becomes the whole screen of the new
// size. Asked only between commands, so that a prompt or a box keeps the
// size it started with.
uint8_t ScreenRowsNow();

// 1-based screen coordinates; the cursor goes to the window's top left corner.
void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

// Window-relative, from 1. A move to a place outside the window is ignored.
void MoveCursor(uint8_t column, uint8_t row);
uint8_t CursorColumn();
uint8_t CursorRow();

// At the cursor's row inside the window: the rows below move down (the last
// drops out) or up; the new row is spaces in TextAttr.
void InsertLine();
void DeleteLine();

// Text at the cursor in TextAttr; the cursor moves on. The character 7 sounds
// the bell and fills no cell; CR and LF move the cursor as a console does.
void WriteText(const char* chars, uint16_t length);

// Written over WriteText, the same on every target (console_text.cpp).
void WriteChar(char c);
// A whole number right-aligned in at least minWidth columns, leading spaces.
void WriteNumber(int32_t value, uint8_t minWidth);
// CR LF.
void WriteLineEnd();

// The decimal digits of a whole number, a '-' first when it is negative, in
// `text` (room for DecimalRoom characters); returns how many. It needs no
// 64-bit arithmetic, which a 16-bit PC would take from a run-time library.
constexpr uint8_t DecimalRoom = 11;
uint8_t FormatDecimal(int32_t value, char* text);

// True when a key is waiting.
bool KeyAvailable();
// Waits for a key; one character per call. An extended key gives 0 and then,
// at the next call, its scan code.
uint8_t ReadCharacter();

// Waits the given number of milliseconds.
void Delay(uint16_t milliseconds);
