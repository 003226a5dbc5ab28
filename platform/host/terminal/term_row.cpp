// One row of the terminal brought to the frame wanted.
#include "platform/host/terminal/term_row.h"

#include <algorithm>

#include "platform/host/terminal/term_cursor.h"
#include "platform/host/terminal/term_params.h"
#include "platform/host/terminal/term_scroll_plan.h"

namespace {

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

// Where the terminal writes no character: the bottom right cell of a
// terminal that would scroll after it.
bool Unwritable(Writer& w, int row, int column) {
    return row == w.Screen.TermRows - 1 && column == w.Screen.TermColumns - 1 &&
           w.Caps.AutoMargin && !w.Caps.NewlineGlitch;
}

}  // namespace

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

namespace {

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

}  // namespace

void PresentRow(Writer& w, int row, int width, const Look* wanted, int onlyPen, Span span) {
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
