// The status row: the key help, " More.." or " End   ", and the number of the
// last line shown.
#pragma once

#include "console/screen_state.h"
#include "document/document_block.h"

// DrawStatusRow, declared with the screen state, draws the key help.

// Columns 1..7 and 76..80: the position.
void DrawPosition(const ViewState& view);
