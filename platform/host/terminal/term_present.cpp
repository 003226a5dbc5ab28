// The diff from the shown screen to the wanted one, as terminal bytes.
#include "platform/host/terminal/term_present.h"

#include <algorithm>

#include "platform/host/terminal/term_cursor.h"
#include "platform/host/terminal/term_params.h"
#include "platform/host/terminal/term_scroll.h"

namespace {

// The presenter at work on one terminal.
struct Writer {
    Presenter& Screen;
    const Capabilities& Caps;
};

Look* ShownRow(Writer& w, int row) {
    return &w.Screen.Shown[static_cast<size_t>(row) * PresentColumns];
}

const Look* WantedRow(const Frame& frame, int row) {
    return &frame.Cells[static_cast<size_t>(row) * PresentColumns];
}

void Emit(Writer& w, const std::string& bytes) {
    TermOutputAppend(w.Screen.Out, bytes);
}

// The presenter's buffer for the bytes of one move or pen change, kept from
// frame to frame so that building them allocates nothing.
std::string& Scratch(Writer& w) {
    w.Screen.Scratch.clear();
    return w.Screen.Scratch;
}

void SetPen(Writer& w, Pen pen) {
    if (w.Screen.CurrentPen == pen) {
        return;
    }
    std::string& change = Scratch(w);
    AppendPenChange(change, w.Caps, w.Screen.CurrentPen, pen);
    Emit(w, change);
    w.Screen.CurrentPen = pen;
}

bool RegionIsWholeScreen(const Presenter& p) {
    return p.RegionBottom < 0 || (p.RegionTop == 0 && p.RegionBottom == p.TermRows - 1);
}

// A region set for a scroll can stay set where writing a row's last column
// never scrolls it: the cursor waits at the margin (xenl) or stays (no am).
bool KeepsScrollRegion(const Capabilities& c) {
    return !c.Csr.empty() && (!c.AutoMargin || c.NewlineGlitch);
}

// The row a cursor move may start from: a line feed on the bottom row of a
// kept region scrolls it instead of moving down, so a move down past that
// row starts from nowhere (an absolute move).
int MoveFromRow(const Presenter& p, int fromRow, int row) {
    bool passesBottom = fromRow >= 0 && fromRow <= p.RegionBottom && row > p.RegionBottom;
    return !RegionIsWholeScreen(p) && passesBottom ? -1 : fromRow;
}

void MoveCursor(Writer& w, int row, int column) {
    Presenter& p = w.Screen;
    if (p.CursorRow == row && p.CursorColumn == column) {
        return;
    }
    if (!w.Caps.MovesWithAttributes && p.CurrentPen >= 0 &&
        (p.CurrentPen & (PenAttributes | PenLineDrawing)) != 0) {
        Emit(w, w.Caps.Sgr0);
        p.CurrentPen = PlainPen;
    }
    std::string& move = Scratch(w);
    AppendCursorMove(move, w.Caps, MoveFromRow(p, p.CursorRow, row), p.CursorColumn, row, column);
    Emit(w, move);
    p.CursorRow = row;
    p.CursorColumn = column;
}

// Sends one glyph at the cursor, in UTF-8.
void EmitGlyph(Writer& w, uint32_t glyph) {
    if (glyph < 0x80) {
        w.Screen.Out.Bytes.push_back(static_cast<char>(glyph));
        w.Screen.Out.OpenSgr = std::string::npos;
        return;
    }
    char bytes[4];
    size_t length = 0;
    if (glyph < 0x80) {
        bytes[length++] = static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (glyph >> 6));
        bytes[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xE0 | (glyph >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
    }
    TermOutputText(w.Screen.Out, bytes, length);
}

size_t GlyphBytes(uint32_t glyph) {
    return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : 3;
}

// Where the terminal writes no character: the bottom right cell of a
// terminal that would scroll after it.
bool Unwritable(Writer& w, int row, int column) {
    return row == w.Screen.TermRows - 1 && column == w.Screen.TermColumns - 1 &&
           w.Caps.AutoMargin && !w.Caps.NewlineGlitch;
}

// Takes the cursor to `column` of `row`; on the same row, rewriting the few
// cells in between in the pen already set can be cheaper than a move.
void MoveAlongRow(Writer& w, int row, int column, const Look* wanted) {
    Presenter& p = w.Screen;
    int from = p.CursorColumn;
    if (p.CursorRow == row && from >= 0 && from < column && p.CurrentPen >= 0) {
        size_t bridge = 0;
        bool samePen = true;
        for (int b = from; b < column && samePen; ++b) {
            samePen = DrawsLook(p.CurrentPen, wanted[b]);
            bridge += GlyphBytes(GlyphOf(wanted[b]));
        }
        // No move is shorter than one byte: a one-byte bridge needs no pricing.
        if (samePen &&
            (bridge <= 1 || bridge <= CursorMoveLength(w.Caps, row, from, row, column))) {
            for (int b = from; b < column; ++b) {
                EmitGlyph(w, GlyphOf(wanted[b]));
            }
            p.CursorColumn = column;
            return;
        }
    }
    MoveCursor(w, row, column);
}

// Where a run of erasable blanks in one pen that ends the row starts, when
// enough of it changed to be worth one el; `width` when not.
int ErasedTail(Writer& w, const Look* shown, const Look* wanted, int width) {
    if (w.Caps.El.empty() || !Erasable(w.Caps, wanted[width - 1])) {
        return width;
    }
    int tail = width - 1;
    while (tail > 0 && wanted[tail - 1] == wanted[width - 1]) {
        --tail;
    }
    int changed = 0;
    for (int c = tail; c < width; ++c) {
        changed += shown[c] != wanted[c] ? 1 : 0;
    }
    return changed < 4 ? width : tail;
}

// A long run of blanks in one pen from `column` (before `end`) erased where
// it stands, the cursor staying put: the cells erased, or 0 when erasing
// does not pay.
int EraseRun(Writer& w, Look* shown, const Look* wanted, int column, int end) {
    if (!Erasable(w.Caps, wanted[column]) || w.Caps.Ech.empty()) {
        return 0;
    }
    int run = 1;
    while (column + run < end && wanted[column + run] == wanted[column]) {
        ++run;
    }
    if (run < 8 || FilledLength(w.Caps.Ech, run) + 5 >= static_cast<size_t>(run)) {
        return 0;
    }
    SetPen(w, PenOf(wanted[column]));
    std::string& erase = Scratch(w);
    AppendFilled(erase, w.Caps.Ech, run);
    Emit(w, erase);
    std::copy(wanted + column, wanted + column + run, shown + column);
    return run;
}

// Draws one cell at the cursor (a blank in the pen set where that shows it).
void DrawCell(Writer& w, Look* shown, const Look* wanted, int column) {
    Presenter& p = w.Screen;
    if (!DrawsLook(p.CurrentPen, wanted[column])) {
        SetPen(w, PenOf(wanted[column]));
    }
    EmitGlyph(w, GlyphOf(wanted[column]));
    shown[column] = wanted[column];
    // At the last column the cursor waits to wrap: where it stands next
    // depends on the terminal, so the next move is absolute.
    p.CursorColumn = column + 1 < p.TermColumns ? column + 1 : -1;
    if (p.CursorColumn < 0 && !(w.Caps.NewlineGlitch || !w.Caps.AutoMargin)) {
        p.CursorRow = -1;
    }
}

// Draws the cells from `column` at the cursor, the first of them in the pen
// set, for as long as they differ from what is shown, are wanted in that pen
// (and in `onlyPen` unless -1), are writable (`unwritable`: the column of
// this row that is not, or -1) and no erase could start there (`erases`: the
// terminal erases runs in place): each such cell needs its glyph alone, as
// DrawCell would send it. Gives the column after the last cell drawn.
int DrawRun(Writer& w, Look* shown, const Look* wanted, int column, int end, int unwritable,
            int onlyPen, bool erases) {
    Presenter& p = w.Screen;
    int pen = p.CurrentPen;
    bool eitherPen = onlyPen >= 0 && onlyPen != pen;
    if (unwritable > column && unwritable < end) {
        end = unwritable;
    }
    char text[3 * PresentColumns];
    size_t length = 0;
    int c = column;
    do {
        uint32_t glyph = GlyphOf(wanted[c]);
        if (glyph < 0x80) {
            text[length++] = static_cast<char>(glyph);
        } else {
            if (glyph < 0x800) {
                text[length++] = static_cast<char>(0xC0 | (glyph >> 6));
            } else {
                text[length++] = static_cast<char>(0xE0 | (glyph >> 12));
                text[length++] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
            }
            text[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
        }
        shown[c] = wanted[c];
        ++c;
    } while (c < end && shown[c] != wanted[c] && (!eitherPen || DrawsLook(onlyPen, wanted[c])) &&
             DrawsLook(pen, wanted[c]) && !(erases && Erasable(w.Caps, wanted[c])));
    TermOutputText(p.Out, text, length);
    // At the last column the cursor waits to wrap, as after DrawCell.
    p.CursorColumn = c < p.TermColumns ? c : -1;
    if (p.CursorColumn < 0 && !(w.Caps.NewlineGlitch || !w.Caps.AutoMargin)) {
        p.CursorRow = -1;
    }
    return c;
}

// Sends the cells of one row that differ from what the terminal shows; only
// those drawn in `onlyPen` unless that is -1. Only cells in `span` are
// compared (the whole row unless given).
void PresentRow(Writer& w, int row, int width, const Look* wanted, int onlyPen = -1,
                Span span = Span{0, PresentColumns}) {
    Look* shown = ShownRow(w, row);
    int end = span.End < width ? span.End : width;
    int first = span.From;
    while (first < end && shown[first] == wanted[first]) {
        ++first;
    }
    if (first >= end) {
        return;
    }
    int tail = ErasedTail(w, shown, wanted, width);
    int drawnEnd = tail < end ? tail : end;
    bool erases = !w.Caps.Ech.empty();
    const Presenter& p = w.Screen;
    int unwritable = Unwritable(w, row, p.TermColumns - 1) ? p.TermColumns - 1 : -1;
    for (int c = first; c < drawnEnd; ++c) {
        if (shown[c] == wanted[c] || c == unwritable ||
            (onlyPen >= 0 && !DrawsLook(onlyPen, wanted[c]))) {
            continue;
        }
        // Cells at the cursor in the pen set, where no erase can start: they
        // need nothing but their glyphs.
        if (p.CursorRow == row && p.CursorColumn == c && DrawsLook(p.CurrentPen, wanted[c]) &&
            !(erases && Erasable(w.Caps, wanted[c]))) {
            c = DrawRun(w, shown, wanted, c, drawnEnd, unwritable, onlyPen, erases) - 1;
            continue;
        }
        MoveAlongRow(w, row, c, wanted);
        int erased = EraseRun(w, shown, wanted, c, tail);
        if (erased > 0) {
            c += erased - 1;
            continue;
        }
        DrawCell(w, shown, wanted, c);
    }
    if (tail < width && (onlyPen < 0 || PenOf(wanted[tail]) == onlyPen)) {
        MoveAlongRow(w, row, tail, wanted);
        SetPen(w, PenOf(wanted[tail]));
        Emit(w, w.Caps.El);
        std::copy(wanted + tail, wanted + width, shown + tail);
        // el erases to the terminal's right margin; cells past the model's
        // width are not shown anyway.
    }
}

// True when every cell of the row that changed is drawn in `pen` (and one did).
bool RowInPen(Writer& w, int row, int width, const Look* wanted, Pen pen) {
    const Look* shown = ShownRow(w, row);
    bool any = false;
    // Up to the first change in blocks, at memcmp's pace.
    int first = 0;
    while (first + 8 <= width && std::equal(shown + first, shown + first + 8, wanted + first)) {
        first += 8;
    }
    for (int c = first; c < width; ++c) {
        if (shown[c] != wanted[c]) {
            if (!DrawsLook(pen, wanted[c])) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

uint64_t RowKey(const Look* row, int width) {
    uint64_t key = 1469598103934665603ull;
    for (int c = 0; c < width; ++c) {
        key = (key ^ row[c]) * 1099511628211ull;
    }
    return key;
}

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

// Sends the rows not `done`, row after row or pen after pen (all cells of
// the pen set, then of the next pen, ...), whichever takes fewer bytes: a
// box with a shadow changes pens twice a row, a page of text seldom.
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

void PresentRemainingRows(Writer& w, const Frame& frame, const std::vector<char>& done) {
    Presenter& p = w.Screen;
    std::vector<Pen>& pens = p.Pens;
    std::vector<Span>& spans = p.Spans;
    std::vector<RowPens>& rowPens = p.RowPensSeen;
    ChangedPens(w, frame, done, pens, spans, rowPens);
    bool onePen = pens.size() <= 1 || PensFollowTheRows(w, frame, done, pens, spans);
    WriterMark before{};
    if (!onePen) {
        before = MarkWriter(p);
        p.BeforeBytes.assign(p.Out.Bytes, before.Kept, std::string::npos);
        SaveShown(p, done, p.ShownBefore);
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
    p.ByRowsBytes.assign(p.Out.Bytes, before.Kept, std::string::npos);
    SaveShown(p, done, p.ShownByRows);
    RestoreShown(p, p.ShownBefore, done);
    RestoreWriter(p, before, p.BeforeBytes);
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
        RestoreShown(p, p.ShownByRows, done);
        RestoreWriter(p, byRows, p.ByRowsBytes);
    }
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

// Scrolls rows Top..Bottom of the terminal by plan.Shift (as FindScroll
// tells), with new rows erased in `pen`, by the cheapest means it has: line
// feeds or reverse line feeds for the whole screen, delete and insert line,
// or a scroll region.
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
    std::vector<uint64_t>& keys = p.KeysBefore;
    std::vector<int>& costs = p.DrawCostsBefore;
    std::vector<char>& had = p.KeyKnownBefore;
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

// The scroll that saves the most bytes, by rough byte counts per row: the
// glyphs, and a cursor move or two. A settled row shows what the frame
// before wanted, so its shown key is that frame's; a moved row's update in
// place counts as drawing it whole.
ScrollPlan PlanScroll(Writer& w, const Frame& frame, bool known, std::vector<uint64_t>& shownKeys) {
    Presenter& p = w.Screen;
    int rows = frame.Rows;
    KnowWantedRows(w, frame, known);
    const std::vector<char>& hadKey = p.KeyKnownBefore;
    const std::vector<uint64_t>& hadKeys = p.KeysBefore;
    shownKeys.assign(static_cast<size_t>(rows), 0);
    std::vector<int>& update = p.UpdateCosts;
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

bool InScroll(const ScrollPlan& plan, int row) {
    return plan.Shift != 0 && row >= plan.Top && row <= plan.Bottom;
}

// Rows outside the scroll that need nothing but the pen already set go
// first: the pen changes once less. They are marked `done`.
void PresentRowsInPenSet(Writer& w, const Frame& frame, const ScrollPlan& plan,
                         std::vector<char>& done) {
    if (w.Screen.CurrentPen < 0) {
        return;
    }
    for (int r = 0; r < frame.Rows; ++r) {
        const Look* wantedRow = WantedRow(frame, r);
        if (!done[r] && !InScroll(plan, r) &&
            RowInPen(w, r, frame.Width, wantedRow, static_cast<Pen>(w.Screen.CurrentPen))) {
            PresentRow(w, r, frame.Width, wantedRow);
            done[r] = true;
        }
    }
}

// The pen a scroll's new rows come in erased with: the pen their blanks
// want; where they want none (or the pen set erases the same), the pen
// stays, unless it has attributes: what an erase makes of those differs
// between terminals.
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

// Without a scroll plan the rows that changed have keys to work out when next
// needed.
void ForgetChangedKeys(Presenter& p, const Frame& frame, bool known) {
    p.KeyKnown.resize(static_cast<size_t>(frame.Rows), false);
    for (int r = 0; r < frame.Rows; ++r) {
        if (!known || frame.RowsChanged[r]) {
            p.KeyKnown[r] = false;
        }
    }
}

// The rows the scroll brought where they belong need nothing more. A row
// that moved with the scroll from a settled row is known to match; others are
// compared.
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
    std::vector<char>& done = p.Done;
    done.assign(static_cast<size_t>(frame.Rows), false);
    int comparedRows = MarkSettledRows(p, frame, known, done);
    std::vector<char>& touched = p.Touched;
    touched.resize(done.size());
    for (size_t r = 0; r < done.size(); ++r) {
        touched[r] = !done[r];
    }
    ScrollPlan plan;
    std::vector<uint64_t>& shownKeys = p.ShownKeys;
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
