// The row drawer: brings one row of the terminal to the frame wanted, cell
// runs in the pen set, erases of blank runs and the cheapest cursor moves
// along it; for the presenter's parts (term_writer.h).
#pragma once

#include <vector>

#include "platform/host/terminal/term_scroll.h"
#include "platform/host/terminal/term_writer.h"

// Takes the cursor to `column` of `row`; on the same row, rewriting the few
// cells in between in the pen already set can be cheaper than a move.
void MoveAlongRow(Writer& w, int row, int column, const Look* wanted);

// Sends the cells of one row that differ from what the terminal shows; only
// those drawn in `onlyPen` unless that is -1. Only cells in `span` are
// compared (the whole row unless given).
void PresentRow(Writer& w, int row, int width, const Look* wanted, int onlyPen = -1,
                Span span = Span{0, PresentColumns});

// True when every cell of the row that changed is drawn in `pen` (and one did).
bool RowInPen(Writer& w, int row, int width, const Look* wanted, Pen pen);

// Rows outside the scroll that need nothing but the pen already set go
// first: the pen changes once less. They are marked `done`.
void PresentRowsInPenSet(Writer& w, const Frame& frame, const ScrollPlan& plan,
                         std::vector<char>& done);
