// The frame the terminal should show, made from the model's screen: each
// cell value of the model's video memory (attribute above character) as the
// look it has on this terminal. The wanted screen is kept from frame to
// frame: only the rows the model marks as changed are looked at again, and
// the rows it moved whole take the looks they had. A pure unit: it reads no
// terminal and no model, only what it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/terminal/term_pen.h"
#include "platform/host/terminal/term_present.h"

// The cell values' looks, one for each value (attribute above character),
// 0 until first needed: a glyph is never 0.
constexpr int CellValues = 0x10000;

struct WantedScreen {
    // The frame wanted, PresentColumns looks a model row.
    std::vector<Look> Cells;
    std::vector<Look> Before;  // the frame before, while rows move
    // CellValues looks, owned by the caller (static storage in the front:
    // the pages of attributes never used are never touched), and the cell
    // values whose looks it holds, to forget them again.
    Look* LookOfCell = nullptr;
    std::vector<uint16_t> LooksKnown;
};

// The model's screen as a frame sees it.
struct ModelScreen {
    // The model's video memory: PresentColumns cells a row, each a character
    // byte and then its attribute.
    const uint8_t* Ram;
    int ModelRows;  // the rows the model has
    int Rows;       // of those, the rows the terminal shows
    int Width;      // the columns the terminal shows
    // Bit 7 of an attribute blinks (else it is a bright background).
    bool Blink;
    bool CursorVisible = false;
    int CursorRow = 0;
    int CursorColumn = 0;
};

// The looks of a new blink setting: every cell value is looked up afresh.
void ForgetLooks(WantedScreen& wanted);

// Brings `wanted` up to `model` and gives the frame to present from it.
// `changed` and `movedFrom` are the model's account of its rows since the
// frame before (ModelRows of each); `allRows`: nothing wanted is known (a
// first frame, a resize), and every row is taken again. Both arrays are
// brought to what the frame tells the presenter: a move whose source is not
// shown is no move.
Frame TakeWantedFrame(WantedScreen& wanted, const LookSettings& settings, const ModelScreen& model,
                      bool allRows, bool* changed, uint8_t* movedFrom);
