// The screen under the console window, one implementation per target
// (console_cells.cpp in each target's folder): the cells, the BIOS cursor of
// page 0, the bell and the Ctrl-Break flag. The window and teletype logic
// over it (platform/console_window.cpp) is the same on every target.
#pragma once

#include <stdint.h>

// Rows the screen has now; the window never reaches past them.
uint8_t CellScreenRows();

// The BIOS cursor of page 0 in 1-based screen coordinates.
void CellReadCursor(uint8_t& column, uint8_t& row);
void CellPlaceCursor(uint8_t column, uint8_t row);

// The character at a 1-based screen cell, in `attr`.
void CellPut(uint8_t column, uint8_t row, uint8_t character, uint8_t attr);

// The attribute of the cell at a 1-based screen position.
uint8_t CellAttr(uint8_t column, uint8_t row);

// Moves the rectangle left..right x top..bottom (1-based screen coordinates)
// one row up (`up`) or down; the row that comes in is spaces in `attr`.
void CellScroll(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool up, uint8_t attr);

// The bell: sounds, and stores nothing.
void CellBell();

// True once Ctrl-Break has been asked for.
bool CellBreakRequested();

// Told of every text written at the cursor, before it is written (a host
// front may show it outside the screen).
void CellNoteText(const char* chars, uint16_t length);
