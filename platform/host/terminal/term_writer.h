// The writer: the frame presenter at work on one terminal, and the small
// steps its parts share (the row drawer, term_row.cpp; the scroll,
// term_scroll_plan.cpp; the presenter, term_present.cpp): the rows shown and
// wanted, the output, the pen and the scroll region. For those parts alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/terminal/term_capabilities.h"
#include "platform/host/terminal/term_pen.h"
#include "platform/host/terminal/term_present.h"

// The presenter at work on one terminal.
struct Writer {
    Presenter& Screen;
    const Capabilities& Caps;
};

inline Look* ShownRow(Writer& w, int row) {
    return &w.Screen.Shown[static_cast<size_t>(row) * PresentColumns];
}

inline const Look* WantedRow(const Frame& frame, int row) {
    return &frame.Cells[static_cast<size_t>(row) * PresentColumns];
}

inline void Emit(Writer& w, const std::string& bytes) {
    TermOutputAppend(w.Screen.Out, bytes);
}

// The presenter's buffer for the bytes of one move or pen change, kept from
// frame to frame so that building them allocates nothing.
inline std::string& Scratch(Writer& w) {
    w.Screen.Room.Sequence.clear();
    return w.Screen.Room.Sequence;
}

inline void SetPen(Writer& w, Pen pen) {
    if (w.Screen.CurrentPen == pen) {
        return;
    }
    std::string& change = Scratch(w);
    AppendPenChange(change, w.Caps, w.Screen.CurrentPen, pen);
    Emit(w, change);
    w.Screen.CurrentPen = pen;
}

inline bool RegionIsWholeScreen(const Presenter& p) {
    return p.RegionBottom < 0 || (p.RegionTop == 0 && p.RegionBottom == p.TermRows - 1);
}

// A region set for a scroll can stay set where writing a row's last column
// never scrolls it: the cursor waits at the margin (xenl) or stays (no am).
inline bool KeepsScrollRegion(const Capabilities& c) {
    return !c.Csr.empty() && (!c.AutoMargin || c.NewlineGlitch);
}

// The row a cursor move may start from: a line feed on the bottom row of a
// kept region scrolls it instead of moving down, so a move down past that
// row starts from nowhere (an absolute move).
inline int MoveFromRow(const Presenter& p, int fromRow, int row) {
    bool passesBottom = fromRow >= 0 && fromRow <= p.RegionBottom && row > p.RegionBottom;
    return !RegionIsWholeScreen(p) && passesBottom ? -1 : fromRow;
}

inline size_t GlyphBytes(uint32_t glyph) {
    return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : 3;
}
