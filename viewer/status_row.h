// The status row: the key help, " More.." or " End   ", and the number of the
// last line shown.
#pragma once

#include "document/document_block.h"

// Columns 1..79 of the status row: the key help.
void DrawStatusRow();

// Columns 1..7 and 76..80: the position.
void DrawPosition(const ViewState& view);
