// A terminal screen as an SVG picture: each cell's background as a
// rectangle, its glyph as text in a monospace font, in the colours of a VGA
// text screen. The README's screenshots are made with it.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace e2e {

// The cells row by row, as the emulator holds them.
using CellRows = std::vector<std::vector<Cell>>;

CellRows ScreenCells(const PtyTerminal& terminal);

// The picture of `rows`, titled `title` (for screen readers and tooltips).
std::string ScreenSvg(const CellRows& rows, const std::string& title);

}  // namespace e2e
