// Finding the scroll that turns the rows a terminal shows into the rows it
// should show: a run of rows that moved up or down by the same number, as a
// document does when it scrolls under fixed title and status rows. Scrolling
// those rows in the terminal saves sending them again.
#pragma once

#include <cstdint>

struct ScrollPlan {
    int Top = 0;     // first row of the scrolled region, 0-based
    int Bottom = 0;  // last row of the region
    // Rows the content moves: positive up (the rows below Bottom - Shift come
    // in blank at the bottom), negative down, 0 for no scroll.
    int Shift = 0;
};

// `shown` and `wanted` hold one key per row (equal keys: equal rows).
// `updateCost[r]` is what bringing shown row r to wanted row r in place
// costs, `drawCost[r]` what drawing wanted row r on a blank row costs. A
// scroll is planned only when what it saves outweighs `overhead`, the cost of
// the scroll itself.
ScrollPlan FindScroll(const uint64_t* shown, const uint64_t* wanted, const int* updateCost,
                      const int* drawCost, int rows, int overhead);
