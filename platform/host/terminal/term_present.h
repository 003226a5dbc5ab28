// The frame presenter: compares what the terminal shows with the frame
// wanted and returns the bytes that bring the one to the other, scrolling
// rows that moved, merging colour changes, erasing runs of blanks and taking
// the cheapest cursor moves. It only appends to its output: the caller sends
// the bytes. term_present.cpp decides what each frame sends, the row drawer
// (term_row.cpp) draws a row, and term_scroll_plan.cpp plans and sends a
// scroll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/terminal/term_capabilities.h"
#include "platform/host/terminal/term_pen.h"
#include "platform/host/terminal/term_sgr.h"

// Rows of the shown screen and of a frame are this many looks apart.
constexpr int PresentColumns = 80;

// The columns of a row where it may differ from what the terminal shows:
// all cells outside From..End-1 are known to match.
struct Span {
    int From;
    int End;
};

// The pens of a row's changed cells where it has one or two of them
// (NoPen for none); ThreePensOrMore in Second where it has more.
constexpr int NoPen = -1;
constexpr int ThreePensOrMore = -2;
struct RowPens {
    int First = NoPen;
    int Second = NoPen;
};

// Room a frame works in, kept from frame to frame so that presenting
// allocates nothing once the sizes are reached. What is in it means nothing
// once the frame is sent.
struct PresentRoom {
    // The bytes of one move, pen change, erase or scroll being built.
    std::string Sequence;
    // The pen-after-pen trial: the output and the rows shown as they stood
    // before it and after the row-after-row way.
    std::string BeforeBytes, ByRowsBytes;
    std::vector<Look> ShownBefore, ShownByRows;
    // The pens of the changed cells, each row's span of changes and its pens.
    std::vector<Pen> Pens;
    std::vector<Span> Spans;
    std::vector<RowPens> RowPensSeen;
    // The scroll plan: the frame before's keys, draw costs and which were
    // known (traded with the Presenter's own), the keys of the rows shown and
    // each row's cost of an update in place.
    std::vector<uint64_t> KeysBefore, ShownKeys;
    std::vector<int> DrawCostsBefore, UpdateCosts;
    std::vector<char> KeyKnownBefore;
    // Per row: nothing more to send; sent this frame (to settle afterwards).
    std::vector<char> Done, Touched;
};

// What the presenter knows of the terminal.
struct Presenter {
    // What the terminal shows, PresentColumns looks a row for the rows the
    // model has; NotShown where the content is unknown.
    std::vector<Look> Shown;
    // Per row: the terminal may show something else than the last frame
    // wanted there (a cell it cannot write, a row never drawn).
    std::vector<char> Unsettled;
    // Per row, what the last frame wanted there as a scroll plan sees it: a
    // key (equal keys: equal rows) and what drawing it on a blank row costs;
    // valid where KeyKnown is set.
    std::vector<uint64_t> WantedKeys;
    std::vector<int> WantedDrawCosts;
    std::vector<char> KeyKnown;
    // The next frame starts with a clear (when the terminal has one).
    bool ClearPending = true;
    // The terminal's scroll region, rows RegionTop..RegionBottom; RegionBottom
    // -1 while unknown (at start, and after anything else may have used the
    // terminal). A region set for a scroll stays set for the next one on a
    // terminal where writing a row's last column never scrolls.
    int RegionTop = 0;
    int RegionBottom = -1;
    int ShownCursorVisible = -1;  // -1: unknown
    // Where the terminal's cursor is (-1: unknown) and its pen (-1: unknown).
    int CursorRow = -1;
    int CursorColumn = -1;
    int CurrentPen = -1;
    // The terminal's size.
    int TermRows = 0;
    int TermColumns = 0;
    // The bytes chosen and not sent yet.
    TermOutput Out;
    // Room a frame works in (nothing in it carries over to the next frame).
    PresentRoom Room;
};

struct Frame {
    const Look* Cells;  // PresentColumns a row
    int Rows;           // the rows shown: those of the model that fit
    int Width;          // the columns shown
    bool CursorVisible;
    int CursorRow;
    int CursorColumn;
    // Per row, whether it may differ from the frame before; nullptr: any row
    // may. Only those rows, and the rows the terminal has not settled, are
    // compared.
    const bool* RowsChanged = nullptr;
    // Per changed row, the row of the frame before whose looks it now holds
    // whole (a row moved), or 0xFF; nullptr: none is known.
    const uint8_t* RowsMovedFrom = nullptr;
};

// Nothing of `modelRows` rows is known to be shown; the next frame clears.
void ForgetShown(Presenter& presenter, int modelRows);
// The same for the cells alone, where the terminal itself was not touched
// (its pen, cursor and scroll region stay known): the cells mean something
// else now.
void ForgetShownCells(Presenter& presenter, int modelRows);

// True when a region other than the whole screen may be set: one a scroll
// kept, or one nobody knows of since the terminal was forgotten (before the
// next frame's clear sets the whole screen). The way out sets the whole
// screen again then.
bool ScrollRegionMayBeSet(const Presenter& presenter);

// Appends to presenter.Out what makes the terminal show `frame`.
void PresentFrame(Presenter& presenter, const Capabilities& caps, const Frame& frame);
