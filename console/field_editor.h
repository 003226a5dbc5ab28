// The one-line field editor: a text typed into a field on the screen, with
// insert and overwrite, ended by Enter (accept) or Esc (the default back).
#pragma once

#include <stdint.h>

#include "console/short_string.h"

// True: typed characters are inserted; false: they overwrite. Toggled by Ins
// and carried from one edit to the next.
extern bool InsertMode;

// The result variable every caller passes: 1 after Enter, 0 after Esc. It
// outlives the edit: R repeats a find only while the last edit, wherever it
// was (the find prompt or a print dialog field), ended with Enter.
extern uint16_t EditorResult;

// Edits a field of maxLength cells (1..80) at (column, row), starting from
// defaultText; `result` receives 1 for Enter, 0 for Esc.
ShortString FieldEditor(uint8_t column, uint8_t row, const ShortString& defaultText,
                        uint8_t maxLength, uint16_t& result);
