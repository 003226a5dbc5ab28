// Cursor-move pricing: the fewest bytes that take the terminal's cursor from
// where it is to where the next cell goes, from the ways the terminal offers
// (cup, hpa, vpa, cr, cuf, cub1, line feeds).
#pragma once

#include <cstddef>
#include <string>

#include "platform/host/terminal/term_capabilities.h"

// The horizontal part of a move on one row, from `fromColumn` (-1: unknown);
// false when the terminal has no way to make it.
bool ColumnMove(const Capabilities& caps, int fromColumn, int column, std::string& move);

// The cheapest bytes that take the cursor from (fromRow, fromColumn) (-1:
// unknown) to (row, column), within a scroll region of the whole screen.
std::string CursorMove(const Capabilities& caps, int fromRow, int fromColumn, int row, int column);
// The same appended to `out`, and its length alone (the move is priced
// without being spelled out).
void AppendCursorMove(std::string& out, const Capabilities& caps, int fromRow, int fromColumn,
                      int row, int column);
size_t CursorMoveLength(const Capabilities& caps, int fromRow, int fromColumn, int row, int column);
