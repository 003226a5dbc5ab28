// Text to screen rows: one document row, the whole page, the one-row scroll
// and the title row.
#pragma once

#include <stdint.h>

#include "document/document_block.h"

// Draws one document row (2..ScreenRows - 1) from DrawPos; adds 1 to BottomLine.
void DrawLine(ViewState& view, uint8_t row);

// DrawLine for every document row, top to bottom.
void DrawPage(ViewState& view);

// Moves the document rows up (direction 0) or down (any other) by one row.
void ScrollRows(uint8_t direction);

// Row 1 from the header line's title.
void DrawTitleRow(ViewState& view);
