// The best single scroll between two screens, by rows that match.
#include "platform/host/terminal/term_scroll.h"

#include <cstddef>
#include <vector>

namespace {

// The rows as one search sees them: upward as they are, downward turned
// upside down (row i of the view is row rows - 1 - i).
struct RowView {
    const uint64_t* Shown;
    const uint64_t* Wanted;
    const int* Update;
    const int* Draw;
    int Rows;
};

template <bool Reversed>
inline int At(const RowView& v, int i) {
    return Reversed ? v.Rows - 1 - i : i;
}

// Room for the searches, kept from call to call.
struct SearchRoom {
    std::vector<long> Moved, Exposed;
    // Per shift, upward and downward: some shown row lands on a wanted row
    // equal to it that differs where it is.
    std::vector<char> UpShifts, DownShifts;
    // Per shift, what drawing the wanted rows that the shift brings a match
    // costs: with what the region's rows can gain at most otherwise
    // (Headroom), a bound on what the shift can gain.
    std::vector<long> UpBonus, DownBonus;
    long Headroom = 0;
    // The shown rows by key: a table of the first row with each key, and
    // the next row with the same key.
    std::vector<int> Slots, Next;
    std::vector<uint64_t> SlotKeys;
};

// Marks the shifts that bring some shown row onto a wanted row that differs
// where it is: only those can gain.
void FindMatchingShifts(const RowView& v, SearchRoom& room) {
    int rows = v.Rows;
    size_t slots = 1;
    while (slots < 2 * static_cast<size_t>(rows)) {
        slots <<= 1;
    }
    room.Slots.assign(slots, -1);
    room.SlotKeys.resize(slots);
    room.Next.assign(static_cast<size_t>(rows), -1);
    room.UpShifts.assign(static_cast<size_t>(rows), 0);
    room.DownShifts.assign(static_cast<size_t>(rows), 0);
    room.UpBonus.assign(static_cast<size_t>(rows), 0);
    room.DownBonus.assign(static_cast<size_t>(rows), 0);
    auto slotOf = [&room, slots](uint64_t key) {
        size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1);
        while (room.Slots[at] >= 0 && room.SlotKeys[at] != key) {
            at = (at + 1) & (slots - 1);
        }
        return at;
    };
    // From the bottom up, so that each key's rows list from the top down.
    for (int q = rows - 1; q >= 0; --q) {
        size_t at = slotOf(v.Shown[q]);
        room.Next[q] = room.Slots[at];
        room.Slots[at] = q;
        room.SlotKeys[at] = v.Shown[q];
    }
    room.Headroom = 0;
    for (int r = 0; r < rows; ++r) {
        long inPlace = static_cast<long>(v.Update[r]) - v.Draw[r];
        room.Headroom += inPlace > 0 ? inPlace : 0;
        bool differs = v.Update[r] > 0;
        long drawn = v.Draw[r] > 0 ? v.Draw[r] : 0;
        for (int q = room.Slots[slotOf(v.Wanted[r])]; q >= 0; q = room.Next[q]) {
            if (q > r) {
                room.UpShifts[q - r] |= differs ? 1 : 0;
                room.UpBonus[q - r] += drawn;
            } else if (q < r) {
                room.DownShifts[r - q] |= differs ? 1 : 0;
                room.DownBonus[r - q] += drawn;
            }
        }
    }
}

// The best upward scroll of the view's shown rows towards its wanted rows,
// among the shifts marked in `shifts`. For a region [a, b] and shift s, rows
// a..b-s receive the shown rows a+s..b and rows b-s+1..b come in blank. A
// received row that matches costs nothing, any other row is drawn whole; the
// gain is what updating the rows in place would cost less that. The gain of
// region [a, b] is the sum of update - draw over its rows, plus draw for each
// row that receives a match: a shift whose bound (Headroom and its bonus)
// cannot pass `enough` (nor the best gain so far) is not searched.
template <bool Reversed>
ScrollPlan BestUpward(const RowView& v, const std::vector<char>& shifts,
                      const std::vector<long>& bonus, SearchRoom& room, long enough,
                      long& bestGain) {
    int rows = v.Rows;
    ScrollPlan best;
    long* moved = room.Moved.data();
    long* exposed = room.Exposed.data();
    bool exposedKnown = false;  // worked out for the first shift searched
    for (int s = 1; s < rows; ++s) {
        if (!shifts[s] || room.Headroom + bonus[s] <= (bestGain > enough ? bestGain : enough)) {
            continue;
        }
        if (!exposedKnown) {
            exposed[0] = 0;
            for (int r = 0; r < rows; ++r) {
                int i = At<Reversed>(v, r);
                exposed[r + 1] = exposed[r] + v.Update[i] - v.Draw[i];
            }
            exposedKnown = true;
        }
        bool any = false;
        moved[0] = 0;
        for (int r = 0; r < rows; ++r) {
            long delta = 0;
            if (r + s < rows) {
                int i = At<Reversed>(v, r);
                bool match = v.Shown[At<Reversed>(v, r + s)] == v.Wanted[i];
                delta = v.Update[i] - (match ? 0 : v.Draw[i]);
                any = any || (match && v.Update[i] > 0);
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
    static SearchRoom room;
    room.Moved.resize(static_cast<size_t>(rows) + 1);
    room.Exposed.resize(static_cast<size_t>(rows) + 1);
    RowView view{shown, wanted, updateCost, drawCost, rows};
    FindMatchingShifts(view, room);
    long upGain = overhead;
    ScrollPlan up = BestUpward<false>(view, room.UpShifts, room.UpBonus, room, overhead, upGain);
    // A downward scroll is an upward one of the screens turned upside down.
    // It is taken only where it gains more than the upward one: shifts that
    // cannot are not searched.
    long downGain = overhead;
    ScrollPlan down =
        BestUpward<true>(view, room.DownShifts, room.DownBonus, room, upGain, downGain);
    if (down.Shift != 0 && downGain > upGain) {
        ScrollPlan plan;
        plan.Top = rows - 1 - down.Bottom;
        plan.Bottom = rows - 1 - down.Top;
        plan.Shift = -down.Shift;
        return plan;
    }
    return up;
}
