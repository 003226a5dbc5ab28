// Key reading with the DOS idle call, and the status row as message row:
// two-second messages and yes/no questions.
#pragma once

#include <stdint.h>

#include "console/short_string.h"
#include "document/document_block.h"

// True when the last ReadKeyCode read an extended key (its code is then the
// scan code). Set by every ReadKeyCode, the field editor's included; the key
// loop reads it right after its own read to pick the dispatch table.
extern bool ExtendedKey;

// Waits for a key, idling through DOS, and returns its code.
uint8_t ReadKeyCode();

// The text and a space on the status row in F0h for 2000 ms, then the status
// row redrawn.
void ShowMessage(const char* text);
void ShowMessage(const ShortString& text);

// The question and " ? (Y/N) " on the status row in 1Eh; only Y or N answers
// (kept in LastKey); the status row is redrawn before it returns.
bool AskYesNo(ViewState& view, const char* question);

// As AskYesNo, but only a typed Y or N answers: an extended key (function
// keys, Alt combinations) is read and ignored, so that no stray key whose
// scan code matches a letter says yes where yes destroys something.
bool AskTypedYesNo(ViewState& view, const char* question);
