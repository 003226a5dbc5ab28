// The diff from the shown screen to the wanted one, as terminal bytes.
#include "platform/host/terminal/term_present.h"

#include <algorithm>

#include "platform/host/terminal/term_params.h"
#include "platform/host/terminal/term_row.h"
#include "platform/host/terminal/term_scroll_plan.h"
#include "platform/host/terminal/term_writer.h"

namespace {

// The pen the most cells of the frame could be erased to, for a clear: the
// first pen whose count passes every other's. Blanks come in runs of one
// look, each run counted at once.
Pen DominantErasePen(Writer& w, const Frame& frame) {
    Pen best = PlainPen;
    int bestCount = 0;
    int counts[256] = {};
    auto countRun = [&](Look look, int run) {
        if (run > 0 && Erasable(w.Caps, look) && (PenOf(look) & PenDefaultColours) == 0) {
            int& count = counts[PenOf(look) & 0xFF];
            count += run;
            if (count > bestCount) {
                bestCount = count;
                best = PenOf(look);
            }
        }
    };
    Look runLook = 0;
    int run = 0;
    for (int r = 0; r < frame.Rows; ++r) {
        const Look* row = WantedRow(frame, r);
        for (int c = 0; c < frame.Width; ++c) {
            // Only blanks can be erased: other cells count for no pen, and a
            // run goes on past them.
            if (GlyphOf(row[c]) != ' ') {
                continue;
            }
            if (row[c] == runLook) {
                ++run;
                continue;
            }
            countRun(runLook, run);
            runLook = row[c];
            run = 1;
        }
    }
    countRun(runLook, run);
    return best;
}

// What the writer knows of the terminal, to try two ways of sending the
// same changes and keep the shorter: the cursor, the pen and where the
// output stood (the shown rows not `done` are kept apart; the others stay as
// they are). The output only grows, but for the 'm' that closes an SGR
// sequence left open at its end, which a merge turns into ';': the bytes
// from that one on are what one way adds.
struct WriterMark {
    size_t Kept;  // the output's bytes before this one stay as they are
    size_t OpenSgr;
    int CursorRow;
    int CursorColumn;
    int CurrentPen;
};

WriterMark MarkWriter(const Presenter& p) {
    bool open = p.Out.OpenSgr != std::string::npos;
    return WriterMark{p.Out.Bytes.size() - (open ? 1 : 0), p.Out.OpenSgr, p.CursorRow,
                      p.CursorColumn, p.CurrentPen};
}

// Back to `mark`, with `added` after its kept bytes.
void RestoreWriter(Presenter& p, const WriterMark& mark, const std::string& added) {
    p.Out.Bytes.resize(mark.Kept);
    p.Out.Bytes += added;
    p.Out.OpenSgr = mark.OpenSgr;
    p.CursorRow = mark.CursorRow;
    p.CursorColumn = mark.CursorColumn;
    p.CurrentPen = mark.CurrentPen;
}

void SaveShown(const Presenter& p, const std::vector<char>& done, std::vector<Look>& shown) {
    shown.clear();
    shown.reserve(done.size() * PresentColumns);
    for (size_t r = 0; r < done.size(); ++r) {
        if (!done[r]) {
            auto row = p.Shown.begin() + static_cast<long>(r * PresentColumns);
            shown.insert(shown.end(), row, row + PresentColumns);
        }
    }
}

void RestoreShown(Presenter& p, const std::vector<Look>& shown, const std::vector<char>& done) {
    auto saved = shown.begin();
    for (size_t r = 0; r < done.size(); ++r) {
        if (!done[r]) {
            std::copy(saved, saved + PresentColumns,
                      p.Shown.begin() + static_cast<long>(r * PresentColumns));
            saved += PresentColumns;
        }
    }
}

void AddRowPen(RowPens& pens, int pen) {
    if (pens.First == NoPen || pens.First == pen) {
        pens.First = pen;
    } else if (pens.Second == NoPen || pens.Second == pen) {
        pens.Second = pen;
    } else {
        pens.Second = ThreePensOrMore;
    }
}

// Whether drawing only the cells that `pen` draws (DrawsLook) may find any
// in a row with these pens: those in the pen itself, and blanks in the pen
// without bold and blink.
bool PenHasCells(const RowPens& pens, Pen pen) {
    auto draws = [pen](int rowPen) {
        return rowPen >= 0 && (rowPen == pen || rowPen == (pen & ~PenUnseenOnBlank));
    };
    return pens.Second == ThreePensOrMore || draws(pens.First) || draws(pens.Second);
}

// The pens of the cells that changed in the rows not `done`, the one set
// first: its cells need no change of pen. Each row's span of changed cells
// is kept in `spans`, and the pens of its changed cells in `rowPens`.
void ChangedPens(Writer& w, const Frame& frame, const std::vector<char>& done,
                 std::vector<Pen>& pens, std::vector<Span>& spans, std::vector<RowPens>& rowPens) {
    pens.clear();
    spans.assign(static_cast<size_t>(frame.Rows), Span{0, 0});
    rowPens.assign(static_cast<size_t>(frame.Rows), RowPens{});
    for (int r = 0; r < frame.Rows; ++r) {
        if (done[r]) {
            continue;
        }
        const Look* shownRow = ShownRow(w, r);
        const Look* wantedRow = WantedRow(frame, r);
        Span& span = spans[r];
        span.From = 0;
        while (span.From < frame.Width && shownRow[span.From] == wantedRow[span.From]) {
            ++span.From;
        }
        span.End = frame.Width;
        while (span.End > span.From && shownRow[span.End - 1] == wantedRow[span.End - 1]) {
            --span.End;
        }
        if (span.From == span.End) {
            span.From = frame.Width;
            span.End = 0;
        }
        int lastPen = -1;
        for (int c = span.From; c < span.End; ++c) {
            if (shownRow[c] != wantedRow[c]) {
                Pen pen = PenOf(wantedRow[c]);
                if (pen != lastPen) {
                    if (std::find(pens.begin(), pens.end(), pen) == pens.end()) {
                        pens.push_back(pen);
                    }
                    AddRowPen(rowPens[r], pen);
                }
                lastPen = pen;
            }
        }
    }
    auto set = std::find(pens.begin(), pens.end(), w.Screen.CurrentPen);
    if (set != pens.end()) {
        std::rotate(pens.begin(), set, set + 1);
    }
}

// True when going pen after pen would send what going row after row does:
// the changed cells of each row are in one pen, and the rows of each pen
// follow each other in the order `pens` takes them.
bool PensFollowTheRows(Writer& w, const Frame& frame, const std::vector<char>& done,
                       const std::vector<Pen>& pens, const std::vector<Span>& spans) {
    size_t at = 0;
    for (int r = 0; r < frame.Rows; ++r) {
        if (done[r]) {
            continue;
        }
        const Look* shown = ShownRow(w, r);
        const Look* wanted = WantedRow(frame, r);
        int rowPen = -1;
        for (int c = spans[r].From; c < spans[r].End; ++c) {
            if (shown[c] != wanted[c]) {
                if (rowPen >= 0 && PenOf(wanted[c]) != rowPen) {
                    return false;
                }
                rowPen = PenOf(wanted[c]);
            }
        }
        if (rowPen < 0) {
            continue;
        }
        while (at < pens.size() && pens[at] != rowPen) {
            ++at;
        }
        if (at == pens.size()) {
            return false;
        }
    }
    return true;
}

// Sends the rows not `done`, row after row or pen after pen (all cells of
// the pen set, then of the next pen, ...), whichever takes fewer bytes: a
// box with a shadow changes pens twice a row, a page of text seldom.
void PresentRemainingRows(Writer& w, const Frame& frame, const std::vector<char>& done) {
    Presenter& p = w.Screen;
    std::vector<Pen>& pens = p.Room.Pens;
    std::vector<Span>& spans = p.Room.Spans;
    std::vector<RowPens>& rowPens = p.Room.RowPensSeen;
    ChangedPens(w, frame, done, pens, spans, rowPens);
    bool onePen = pens.size() <= 1 || PensFollowTheRows(w, frame, done, pens, spans);
    WriterMark before{};
    if (!onePen) {
        before = MarkWriter(p);
        p.Room.BeforeBytes.assign(p.Out.Bytes, before.Kept, std::string::npos);
        SaveShown(p, done, p.Room.ShownBefore);
    }
    for (int r = 0; r < frame.Rows; ++r) {
        if (!done[r]) {
            PresentRow(w, r, frame.Width, WantedRow(frame, r), -1, spans[r]);
        }
    }
    if (onePen) {
        return;
    }
    // Row after row is kept, to be given back unless pen after pen is
    // shorter; pen after pen stops as soon as it is longer.
    WriterMark byRows = MarkWriter(p);
    byRows.Kept = before.Kept;
    size_t byRowsLength = p.Out.Bytes.size();
    p.Room.ByRowsBytes.assign(p.Out.Bytes, before.Kept, std::string::npos);
    SaveShown(p, done, p.Room.ShownByRows);
    RestoreShown(p, p.Room.ShownBefore, done);
    RestoreWriter(p, before, p.Room.BeforeBytes);
    bool longer = false;
    for (size_t i = 0; i < pens.size() && !longer; ++i) {
        for (int r = 0; r < frame.Rows && !longer; ++r) {
            if (!done[r] && PenHasCells(rowPens[r], pens[i])) {
                PresentRow(w, r, frame.Width, WantedRow(frame, r), pens[i], spans[r]);
                longer = p.Out.Bytes.size() > byRowsLength;
            }
        }
    }
    if (byRowsLength <= p.Out.Bytes.size()) {
        RestoreShown(p, p.Room.ShownByRows, done);
        RestoreWriter(p, byRows, p.Room.ByRowsBytes);
    }
}

// A clear in the pen most blanks have leaves them drawn already. Without a
// clear every cell is drawn, as nothing shown is known.
void ClearScreen(Writer& w, const Frame& frame) {
    Presenter& p = w.Screen;
    Pen pen = DominantErasePen(w, frame);
    SetPen(w, pen);
    // A scroll region some program before left behind (or a scroll kept)
    // would confine the line feeds and line moves: the whole screen is the
    // region.
    if (ScrollRegionMayBeSet(p)) {
        Emit(w, Filled(w.Caps.Csr, 0, p.TermRows - 1));
        p.RegionTop = 0;
        p.RegionBottom = p.TermRows - 1;
        // Csr homes the cursor on some terminals and not on others.
        p.CursorRow = -1;
        p.CursorColumn = -1;
    }
    if (!w.Caps.Clear.empty()) {
        Emit(w, w.Caps.Clear);
        p.CursorRow = 0;
        p.CursorColumn = 0;
        std::fill(p.Shown.begin(), p.Shown.end(), MakeLook(' ', ErasePen(w.Caps, pen)));
    }
}

}  // namespace

void ForgetShown(Presenter& p, int modelRows) {
    p.Shown.assign(static_cast<size_t>(modelRows) * PresentColumns, NotShown);
    p.Unsettled.assign(static_cast<size_t>(modelRows), true);
    p.KeyKnown.assign(static_cast<size_t>(modelRows), false);
    p.ShownCursorVisible = -1;
    p.CursorRow = -1;
    p.CursorColumn = -1;
    p.CurrentPen = -1;
    p.ClearPending = true;
    p.RegionBottom = -1;
}

void ForgetShownCells(Presenter& p, int modelRows) {
    int cursorVisible = p.ShownCursorVisible;
    int pen = p.CurrentPen;
    int regionTop = p.RegionTop;
    int regionBottom = p.RegionBottom;
    ForgetShown(p, modelRows);
    p.ShownCursorVisible = cursorVisible;
    p.CurrentPen = pen;
    p.RegionTop = regionTop;
    p.RegionBottom = regionBottom;
}

bool ScrollRegionMayBeSet(const Presenter& p) {
    return p.RegionBottom < 0 || !RegionIsWholeScreen(p);
}

namespace {

// Marks as done the rows that neither changed nor were left unsettled: they
// show what they should. Gives the number of rows left to compare.
int MarkSettledRows(const Presenter& p, const Frame& frame, bool known, std::vector<char>& done) {
    if (!known) {
        return frame.Rows;
    }
    int comparedRows = 0;
    for (int r = 0; r < frame.Rows; ++r) {
        done[r] = !frame.RowsChanged[r] && !p.Unsettled[r];
        comparedRows += done[r] ? 0 : 1;
    }
    return comparedRows;
}

// A row sent shows what it should, but for a cell the terminal cannot write
// (at the bottom right): such a row stays unsettled for the next frame.
void MarkUnsettledRows(Writer& w, const Frame& frame, const std::vector<char>& touched) {
    Presenter& p = w.Screen;
    if (p.Unsettled.size() < static_cast<size_t>(frame.Rows)) {
        p.Unsettled.resize(static_cast<size_t>(frame.Rows), true);
    }
    for (int r = 0; r < frame.Rows; ++r) {
        if (touched[r]) {
            const Look* shown = ShownRow(w, r);
            p.Unsettled[r] =
                r == p.TermRows - 1 && !std::equal(shown, shown + frame.Width, WantedRow(frame, r));
        }
    }
}

}  // namespace

void PresentFrame(Presenter& p, const Capabilities& caps, const Frame& frame) {
    Writer w{p, caps};
    if (!frame.CursorVisible && p.ShownCursorVisible != 0) {
        Emit(w, caps.Civis);
        p.ShownCursorVisible = 0;
    }
    bool clear = p.ClearPending;
    p.ClearPending = false;
    if (clear) {
        ClearScreen(w, frame);
    }
    bool known = frame.RowsChanged != nullptr && !clear &&
                 p.Unsettled.size() >= static_cast<size_t>(frame.Rows);
    std::vector<char>& done = p.Room.Done;
    done.assign(static_cast<size_t>(frame.Rows), false);
    int comparedRows = MarkSettledRows(p, frame, known, done);
    std::vector<char>& touched = p.Room.Touched;
    touched.resize(done.size());
    for (size_t r = 0; r < done.size(); ++r) {
        touched[r] = !done[r];
    }
    ScrollPlan plan;
    std::vector<uint64_t>& shownKeys = p.Room.ShownKeys;
    // A scroll pays only where two rows or more changed.
    if (!clear && frame.Rows >= 2 && comparedRows >= 2) {
        plan = PlanScroll(w, frame, known, shownKeys);
    } else {
        ForgetChangedKeys(p, frame, known);
    }
    if (plan.Shift != 0) {
        for (int r = plan.Top; r <= plan.Bottom; ++r) {
            done[r] = false;
            touched[r] = true;
        }
    }
    PresentRowsInPenSet(w, frame, plan, done);
    if (plan.Shift != 0) {
        ScrollTerminal(w, plan, ScrollPen(w, frame, plan, done));
        SettleScrolledRows(w, frame, plan, known, shownKeys, done);
    }
    PresentRemainingRows(w, frame, done);
    if (frame.CursorVisible) {
        MoveAlongRow(w, frame.CursorRow, frame.CursorColumn, WantedRow(frame, frame.CursorRow));
        if (p.ShownCursorVisible != 1) {
            Emit(w, caps.Cnorm);
            p.ShownCursorVisible = 1;
        }
    }
    MarkUnsettledRows(w, frame, touched);
}
