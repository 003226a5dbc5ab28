// The presenter's scroll: the scroll that saves the most bytes between the
// rows the terminal shows and the frame wanted (found by FindScroll, over
// keys of the rows kept from frame to frame), sent by the cheapest means the
// terminal has, and the rows it brings where they belong; for the
// presenter's parts (term_writer.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/terminal/term_scroll.h"
#include "platform/host/terminal/term_writer.h"

// The scroll that saves the most bytes, by rough byte counts per row: the
// glyphs, and a cursor move or two. A settled row shows what the frame
// before wanted, so its shown key is that frame's; a moved row's update in
// place counts as drawing it whole. `known`: the frame's account of its
// rows holds; the keys of the rows shown are left in `shownKeys`.
ScrollPlan PlanScroll(Writer& w, const Frame& frame, bool known, std::vector<uint64_t>& shownKeys);

// Without a scroll plan the rows that changed have keys to work out when next
// needed.
void ForgetChangedKeys(Presenter& p, const Frame& frame, bool known);

inline bool InScroll(const ScrollPlan& plan, int row) {
    return plan.Shift != 0 && row >= plan.Top && row <= plan.Bottom;
}

// The pen a scroll's new rows come in erased with: the pen their blanks
// want; where they want none (or the pen set erases the same), the pen
// stays, unless it has attributes: what an erase makes of those differs
// between terminals. Rows `done` are not looked at for a pen.
Pen ScrollPen(Writer& w, const Frame& frame, const ScrollPlan& plan, const std::vector<char>& done);

// Scrolls rows Top..Bottom of the terminal by plan.Shift (as FindScroll
// tells), with new rows erased in `pen`, by the cheapest means it has: line
// feeds or reverse line feeds for the whole screen, delete and insert line,
// or a scroll region. False when it has none.
bool ScrollTerminal(Writer& w, const ScrollPlan& plan, Pen pen);

// The rows the scroll brought where they belong need nothing more. A row
// that moved with the scroll from a settled row is known to match; others are
// compared.
void SettleScrolledRows(Writer& w, const Frame& frame, const ScrollPlan& plan, bool known,
                        const std::vector<uint64_t>& shownKeys, std::vector<char>& done);
