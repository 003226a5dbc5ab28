// Wrapping body lines that are wider than the reader's 80 columns. The reader
// draws the first 80 columns of a line and drops the byte after them, and the
// rows below shift; a wrapped line shows whole, on as many rows as it needs.
//
// A line is broken at its last blank (space or TAB) that still ends within
// column 81, the blank giving way to the line end; a stretch without such a
// blank is cut after column 80. Columns are counted as the reader counts
// them: a TAB takes eight, style codes and link markers none, and a cut
// never separates a link byte from its digits. The title row is not wrapped.
//
// Labels follow their text, so a label link always leads to the row that
// holds its label. A numeric link names a line of the built document and is
// kept as written; where wrapping has moved the line it named, a warning says
// so.
#pragma once

#include <vector>

#include "tools/markup.h"
#include "tools/messages.h"

namespace builder {

// For each line of a document, the input line it comes from (1-based).
using InputLines = std::vector<unsigned>;

// Lines that are input lines one for one.
InputLines UnwrappedLines(const std::string& text);

// Wraps the wide body lines of `document` (its lines being the input lines)
// and moves its label links with their text. Returns the input line of each
// line of the result; adds a warning for each numeric link whose line moved.
InputLines WrapWideLines(MarkedDocument& document, std::vector<Diagnostic>& warnings);

}  // namespace builder
