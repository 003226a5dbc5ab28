// The best single scroll between two screens, by rows that match.
#include "platform/host/terminal/term_scroll.h"

#include <cstddef>
#include <vector>

namespace {

// The best upward scroll of `shown` towards `wanted`. For a region [a, b] and
// shift s, rows a..b-s receive the shown rows a+s..b and rows b-s+1..b come
// in blank. A received row that matches costs nothing, any other row is
// drawn whole; the gain is what updating the rows in place would cost less
// that.
ScrollPlan BestUpward(const std::vector<uint64_t>& shown, const std::vector<uint64_t>& wanted,
                      const std::vector<int>& update, const std::vector<int>& draw,
                      long& bestGain) {
    int rows = static_cast<int>(shown.size());
    ScrollPlan best;
    std::vector<long> moved(static_cast<size_t>(rows) + 1);
    std::vector<long> exposed(static_cast<size_t>(rows) + 1);
    for (int r = 0; r < rows; ++r) {
        exposed[r + 1] = exposed[r] + update[r] - draw[r];
    }
    // The shifts that bring some shown row onto a wanted row that differs
    // where it is: only those can gain.
    std::vector<bool> matching(static_cast<size_t>(rows), false);
    for (int r = 0; r < rows; ++r) {
        if (update[r] > 0) {
            for (int q = r + 1; q < rows; ++q) {
                if (shown[q] == wanted[r]) {
                    matching[q - r] = true;
                }
            }
        }
    }
    for (int s = 1; s < rows; ++s) {
        if (!matching[s]) {
            continue;
        }
        bool any = false;
        moved[0] = 0;
        for (int r = 0; r < rows; ++r) {
            long delta = 0;
            if (r + s < rows) {
                bool match = shown[r + s] == wanted[r];
                delta = update[r] - (match ? 0 : draw[r]);
                any = any || (match && update[r] > 0);
            }
            moved[r + 1] = moved[r] + delta;
        }
        if (!any) {
            continue;
        }
        // For each bottom b, the best top a <= b - s is the one with the
        // smallest prefix sum moved[a].
        long smallest = moved[0];
        int smallestAt = 0;
        for (int b = s; b < rows; ++b) {
            int lastMoved = b - s;
            if (moved[lastMoved] < smallest) {
                smallest = moved[lastMoved];
                smallestAt = lastMoved;
            }
            long gain =
                (moved[lastMoved + 1] - smallest) + (exposed[b + 1] - exposed[lastMoved + 1]);
            if (gain > bestGain) {
                bestGain = gain;
                best.Top = smallestAt;
                best.Bottom = b;
                best.Shift = s;
            }
        }
    }
    return best;
}

}  // namespace

ScrollPlan FindScroll(const uint64_t* shown, const uint64_t* wanted, const int* updateCost,
                      const int* drawCost, int rows, int overhead) {
    ScrollPlan none;
    if (rows < 2) {
        return none;
    }
    std::vector<uint64_t> s(shown, shown + rows);
    std::vector<uint64_t> w(wanted, wanted + rows);
    std::vector<int> u(updateCost, updateCost + rows);
    std::vector<int> d(drawCost, drawCost + rows);
    long upGain = overhead;
    ScrollPlan up = BestUpward(s, w, u, d, upGain);
    // A downward scroll is an upward one of the screens turned upside down.
    std::vector<uint64_t> sr(s.rbegin(), s.rend());
    std::vector<uint64_t> wr(w.rbegin(), w.rend());
    std::vector<int> ur(u.rbegin(), u.rend());
    std::vector<int> dr(d.rbegin(), d.rend());
    long downGain = overhead;
    ScrollPlan down = BestUpward(sr, wr, ur, dr, downGain);
    if (down.Shift != 0 && downGain > upGain) {
        ScrollPlan plan;
        plan.Top = rows - 1 - down.Bottom;
        plan.Bottom = rows - 1 - down.Top;
        plan.Shift = -down.Shift;
        return plan;
    }
    return up;
}
