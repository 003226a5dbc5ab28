// The presenter's scroll: planned, sent, and the rows it brought settled.
#include "platform/host/terminal/term_scroll_plan.h"

#include <algorithm>

#include "platform/host/terminal/term_cursor.h"
#include "platform/host/terminal/term_params.h"

namespace {

uint64_t RowKey(const Look* row, int width) {
    uint64_t key = 1469598103934665603ull;
    for (int c = 0; c < width; ++c) {
        key = (key ^ row[c]) * 1099511628211ull;
    }
    return key;
}

// `one` sent `n` times or `many` with n filled in, whichever is shorter
// (one's repeats on a tie); nothing when the terminal has neither. Its
// length, and the bytes appended to `out`.
bool RepeatsOne(const std::string& one, size_t manyLength, int n) {
    return !one.empty() && (manyLength == 0 || one.size() * static_cast<size_t>(n) <= manyLength);
}

size_t RepeatedLength(const std::string& one, const std::string& many, int n) {
    size_t manyLength = FilledLength(many, n);
    return RepeatsOne(one, manyLength, n) ? one.size() * static_cast<size_t>(n) : manyLength;
}

void AppendRepeated(std::string& out, const std::string& one, const std::string& many, int n) {
    if (RepeatsOne(one, FilledLength(many, n), n)) {
        for (int i = 0; i < n; ++i) {
            out += one;
        }
    } else {
        AppendFilled(out, many, n);
    }
}

// The ways to scroll, each priced by its length before the one chosen is
// spelled out (0: the terminal has no such way).
//
// Line feeds at the bottom (or reverse ones at the top) of a region: of the
// whole screen as it is, or of a scroll region set for them (or kept from
// the scroll before). They leave the cursor at the start of the row they
// were sent on, or unknown after a region set back to the whole screen
// (setting one homes the cursor on some terminals only).
size_t FeedScroll(Writer& w, const ScrollPlan& plan, int n, std::string* out) {
    const Capabilities& c = w.Caps;
    const Presenter& p = w.Screen;
    bool up = plan.Shift > 0;
    const std::string& one = up ? c.Ind : c.Ri;
    const std::string& many = up ? c.Indn : c.Rin;
    size_t feed = RepeatedLength(one, many, n);
    if (feed == 0) {
        return 0;
    }
    int at = up ? plan.Bottom : plan.Top;
    bool whole = plan.Top == 0 && plan.Bottom == p.TermRows - 1;
    bool regionSet =
        whole ? RegionIsWholeScreen(p) : p.RegionTop == plan.Top && p.RegionBottom == plan.Bottom;
    if (regionSet) {
        int from = MoveFromRow(p, p.CursorRow, at);
        if (out == nullptr) {
            return CursorMoveLength(c, from, p.CursorColumn, at, 0) + feed;
        }
        AppendCursorMove(*out, c, from, p.CursorColumn, at, 0);
        AppendRepeated(*out, one, many, n);
    } else if (!c.Csr.empty()) {
        bool resetAfter = !whole && !KeepsScrollRegion(c);
        if (out == nullptr) {
            return FilledLength(c.Csr, plan.Top, plan.Bottom) + CursorMoveLength(c, -1, -1, at, 0) +
                   feed + (resetAfter ? FilledLength(c.Csr, 0, p.TermRows - 1) : 0);
        }
        AppendFilled(*out, c.Csr, plan.Top, plan.Bottom);
        AppendCursorMove(*out, c, -1, -1, at, 0);
        AppendRepeated(*out, one, many, n);
        if (resetAfter) {
            AppendFilled(*out, c.Csr, 0, p.TermRows - 1);
        }
    }
    return 0;
}

// Delete lines where rows leave, insert lines where they come in; the
// cursor is left on the row of the last, its column unknown.
size_t LineScroll(Writer& w, const ScrollPlan& plan, int n, std::string* out) {
    const Capabilities& c = w.Caps;
    const Presenter& p = w.Screen;
    size_t deleted = RepeatedLength(c.Dl1, c.Dl, n);
    size_t inserted = RepeatedLength(c.Il1, c.Il, n);
    if (deleted == 0 || inserted == 0) {
        return 0;
    }
    bool up = plan.Shift > 0;
    int deleteAt = up ? plan.Top : plan.Bottom - n + 1;
    int insertAt = up ? plan.Bottom - n + 1 : plan.Top;
    bool needDelete = up || plan.Bottom < p.TermRows - 1;
    bool needInsert = !up || plan.Bottom < p.TermRows - 1;
    int row = p.CursorRow;
    int column = p.CursorColumn;
    size_t length = 0;
    // Lines move within the scroll region: a kept one is undone first.
    if (!RegionIsWholeScreen(p)) {
        if (out == nullptr) {
            length += FilledLength(c.Csr, 0, p.TermRows - 1);
        } else {
            AppendFilled(*out, c.Csr, 0, p.TermRows - 1);
        }
        row = -1;
        column = -1;
    }
    if (needDelete) {
        if (out == nullptr) {
            length += CursorMoveLength(c, row, column, deleteAt, 0) + deleted;
        } else {
            AppendCursorMove(*out, c, row, column, deleteAt, 0);
            AppendRepeated(*out, c.Dl1, c.Dl, n);
        }
        row = deleteAt;
        column = -1;
    }
    if (needInsert) {
        if (out == nullptr) {
            length += CursorMoveLength(c, row, column, insertAt, 0) + inserted;
        } else {
            AppendCursorMove(*out, c, row, column, insertAt, 0);
            AppendRepeated(*out, c.Il1, c.Il, n);
        }
    }
    return length;
}

// The shown rows move with the terminal's; those that come in are blanks
// erased in `pen`.
void ScrollShown(Writer& w, const ScrollPlan& plan, int n, Pen pen) {
    Look blank = MakeLook(' ', ErasePen(w.Caps, pen));
    std::vector<Look>& shown = w.Screen.Shown;
    auto rowAt = [&shown](int r) { return shown.begin() + static_cast<long>(r) * PresentColumns; };
    if (plan.Shift > 0) {
        for (int r = plan.Top; r + n <= plan.Bottom; ++r) {
            std::copy(rowAt(r + n), rowAt(r + n + 1), rowAt(r));
        }
        for (int r = plan.Bottom - n + 1; r <= plan.Bottom; ++r) {
            std::fill(rowAt(r), rowAt(r + 1), blank);
        }
    } else {
        for (int r = plan.Bottom; r - n >= plan.Top; --r) {
            std::copy(rowAt(r - n), rowAt(r - n + 1), rowAt(r));
        }
        for (int r = plan.Top; r < plan.Top + n; ++r) {
            std::fill(rowAt(r), rowAt(r + 1), blank);
        }
    }
}

// A row's key (as RowKey gives it) and what drawing it on a blank row
// costs, roughly: its glyphs that an erase does not leave, and a cursor
// move. One pass over the row gives both.
void KeyAndDrawCost(Writer& w, const Look* row, int width, uint64_t& key, int& cost) {
    uint64_t k = 1469598103934665603ull;
    int drawn = 4;
    for (int c = 0; c < width; ++c) {
        k = (k ^ row[c]) * 1099511628211ull;
        drawn += Erasable(w.Caps, row[c]) ? 0 : static_cast<int>(GlyphBytes(GlyphOf(row[c])));
    }
    key = k;
    cost = drawn;
}

// The keys and draw costs of the frame's rows, kept for the next frame: a
// row that did not change keeps its own, a row that moved takes its
// source's, the others are worked out.
void KnowWantedRows(Writer& w, const Frame& frame, bool known) {
    Presenter& p = w.Screen;
    size_t rows = static_cast<size_t>(frame.Rows);
    // Those of the frame before, read while the new ones are written.
    // (Every row's key and cost is written below, so the vectors trade places.)
    std::vector<uint64_t>& keys = p.Room.KeysBefore;
    std::vector<int>& costs = p.Room.DrawCostsBefore;
    std::vector<char>& had = p.Room.KeyKnownBefore;
    keys.swap(p.WantedKeys);
    costs.swap(p.WantedDrawCosts);
    had.swap(p.KeyKnown);
    had.resize(rows, false);
    keys.resize(rows);
    costs.resize(rows);
    p.WantedKeys.resize(rows);
    p.WantedDrawCosts.resize(rows);
    p.KeyKnown.assign(rows, true);
    for (size_t r = 0; r < rows; ++r) {
        size_t from = r;
        if (!known || frame.RowsChanged[r]) {
            from = frame.RowsMovedFrom != nullptr && known ? frame.RowsMovedFrom[r] : 0xFF;
        }
        if (from < rows && had[from]) {
            p.WantedKeys[r] = keys[from];
            p.WantedDrawCosts[r] = costs[from];
        } else {
            const Look* row = WantedRow(frame, static_cast<int>(r));
            KeyAndDrawCost(w, row, frame.Width, p.WantedKeys[r], p.WantedDrawCosts[r]);
        }
    }
}

}  // namespace

ScrollPlan PlanScroll(Writer& w, const Frame& frame, bool known, std::vector<uint64_t>& shownKeys) {
    Presenter& p = w.Screen;
    int rows = frame.Rows;
    KnowWantedRows(w, frame, known);
    const std::vector<char>& hadKey = p.Room.KeyKnownBefore;
    const std::vector<uint64_t>& hadKeys = p.Room.KeysBefore;
    shownKeys.assign(static_cast<size_t>(rows), 0);
    std::vector<int>& update = p.Room.UpdateCosts;
    update.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const Look* wantedRow = WantedRow(frame, r);
        const Look* shownRow = ShownRow(w, r);
        bool settled = known && !p.Unsettled[r] && hadKey[r];
        shownKeys[r] = settled ? hadKeys[r] : RowKey(shownRow, frame.Width);
        if (shownKeys[r] == p.WantedKeys[r] &&
            (settled || std::equal(shownRow, shownRow + frame.Width, wantedRow))) {
            update[r] = 0;
        } else if (known && frame.RowsChanged[r] && frame.RowsMovedFrom != nullptr &&
                   frame.RowsMovedFrom[r] != 0xFF) {
            update[r] = p.WantedDrawCosts[r];
        } else {
            int inPlace = 0;
            for (int c = 0; c < frame.Width; ++c) {
                inPlace += shownRow[c] != wantedRow[c]
                               ? static_cast<int>(GlyphBytes(GlyphOf(wantedRow[c])))
                               : 0;
            }
            update[r] = inPlace == 0 ? 0 : inPlace + 4;
        }
    }
    return FindScroll(shownKeys.data(), p.WantedKeys.data(), update.data(),
                      p.WantedDrawCosts.data(), rows, 16);
}

void ForgetChangedKeys(Presenter& p, const Frame& frame, bool known) {
    p.KeyKnown.resize(static_cast<size_t>(frame.Rows), false);
    for (int r = 0; r < frame.Rows; ++r) {
        if (!known || frame.RowsChanged[r]) {
            p.KeyKnown[r] = false;
        }
    }
}

Pen ScrollPen(Writer& w, const Frame& frame, const ScrollPlan& plan,
              const std::vector<char>& done) {
    int firstNew = plan.Shift > 0 ? plan.Bottom - plan.Shift + 1 : plan.Top;
    Look sample = WantedRow(frame, firstNew)[frame.Width - 1];
    int set = w.Screen.CurrentPen;
    bool erasable = Erasable(w.Caps, sample);
    Pen pen = erasable ? PenOf(sample) : PlainPen;
    // Bold changes the colour of glyphs only, never what an erase leaves: a
    // pen with it can stay for the scroll where the cursor may move with
    // attributes set (the scroll's own moves go out in that pen).
    Pen harmless = w.Caps.MovesWithAttributes ? PenBold : 0;
    bool plainSet = set >= 0 && (set & (PenAttributes | PenLineDrawing) & ~harmless) == 0;
    if (plainSet && (!erasable || ErasePen(w.Caps, static_cast<Pen>(set)) == pen)) {
        return static_cast<Pen>(set);
    }
    if (erasable) {
        return pen;
    }
    // Any pen will do: take one that rows outside the scroll need next, so
    // that they follow without a change (the first such cell of each row
    // counts, and the plain pen only when no row offers another).
    for (int r = 0; r < frame.Rows; ++r) {
        if (done[r] || (r >= plan.Top && r <= plan.Bottom)) {
            continue;
        }
        const Look* wantedRow = WantedRow(frame, r);
        const Look* shownRow = ShownRow(w, r);
        for (int c = 0; c < frame.Width; ++c) {
            if (shownRow[c] != wantedRow[c] &&
                (PenOf(wantedRow[c]) & (PenAttributes | PenLineDrawing)) == 0) {
                pen = PenOf(wantedRow[c]);
                break;
            }
        }
        if (pen != PlainPen) {
            return pen;
        }
    }
    return PlainPen;
}

bool ScrollTerminal(Writer& w, const ScrollPlan& plan, Pen pen) {
    Presenter& p = w.Screen;
    int n = plan.Shift > 0 ? plan.Shift : -plan.Shift;
    size_t feed = FeedScroll(w, plan, n, nullptr);
    size_t lines = LineScroll(w, plan, n, nullptr);
    bool byLines = lines != 0 && (feed == 0 || lines < feed);
    if (!byLines && feed == 0) {
        return false;
    }
    // Where the scroll leaves the cursor, worked out before it moves.
    int endRow = -1;
    int endColumn = -1;
    if (byLines) {
        bool up = plan.Shift > 0;
        bool needInsert = !up || plan.Bottom < p.TermRows - 1;
        endRow = needInsert ? (up ? plan.Bottom - n + 1 : plan.Top) : plan.Top;
    } else if (plan.Top == 0 && plan.Bottom == p.TermRows - 1 ? RegionIsWholeScreen(p)
                                                              : KeepsScrollRegion(w.Caps)) {
        endRow = plan.Shift > 0 ? plan.Bottom : plan.Top;
        endColumn = 0;
    }
    SetPen(w, pen);
    std::string& bytes = Scratch(w);
    if (byLines) {
        LineScroll(w, plan, n, &bytes);
    } else {
        FeedScroll(w, plan, n, &bytes);
    }
    Emit(w, bytes);
    p.CursorRow = endRow;
    p.CursorColumn = endColumn;
    bool kept = !byLines && KeepsScrollRegion(w.Caps);
    p.RegionTop = kept ? plan.Top : 0;
    p.RegionBottom = kept ? plan.Bottom : p.TermRows - 1;
    ScrollShown(w, plan, n, pen);
    return true;
}

void SettleScrolledRows(Writer& w, const Frame& frame, const ScrollPlan& plan, bool known,
                        const std::vector<uint64_t>& shownKeys, std::vector<char>& done) {
    const Presenter& p = w.Screen;
    for (int r = plan.Top; r <= plan.Bottom; ++r) {
        int from = r + plan.Shift;
        bool keyed = from >= plan.Top && from <= plan.Bottom;
        bool movedAlong = keyed && known && frame.RowsMovedFrom != nullptr &&
                          frame.RowsChanged[r] && frame.RowsMovedFrom[r] == from &&
                          !p.Unsettled[from];
        const Look* shown = ShownRow(w, r);
        done[r] = movedAlong || ((!keyed || shownKeys[from] == p.WantedKeys[r]) &&
                                 std::equal(shown, shown + frame.Width, WantedRow(frame, r)));
    }
}
