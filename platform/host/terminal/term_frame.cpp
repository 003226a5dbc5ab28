// The wanted frame from the model's screen.
#include "platform/host/terminal/term_frame.h"

#include <algorithm>

#include "platform/host/pc_model.h"

namespace {

// How a model cell looks; a glyph is never 0, so 0 marks a value not seen yet.
// Kept out of the loop over the cells, which needs it once for each value:
// inlined there, it would cost that loop registers on every cell.
__attribute__((noinline)) Look CellLook(WantedScreen& wanted, const LookSettings& settings,
                                        uint16_t cell, bool blink) {
    Look& look = wanted.LookOfCell[cell];
    if (look == 0) {
        wanted.LooksKnown.push_back(cell);
        look = LookOf(settings, cell, blink);
    }
    return look;
}

// The rows the console moved take the looks their sources had in the frame
// before. Moves up go from the top down and moves down from the bottom up,
// so that each source is read before it is overwritten, as a scroll of a
// region needs; any other pattern goes through a copy of the frame before.
void TakeMovedRows(WantedScreen& wanted, uint8_t* movedFrom, int rows) {
    bool up = false;
    bool down = false;
    for (int r = 0; r < rows; ++r) {
        if (movedFrom[r] != NoRowMoved && movedFrom[r] >= rows) {
            movedFrom[r] = NoRowMoved;  // its source was not shown
        }
        up = up || (movedFrom[r] != NoRowMoved && movedFrom[r] > r);
        down = down || (movedFrom[r] != NoRowMoved && movedFrom[r] < r);
    }
    auto row = [](std::vector<Look>& looks, int r) {
        return looks.begin() + static_cast<long>(r) * PresentColumns;
    };
    if (up && down) {
        wanted.Before = wanted.Cells;
        for (int r = 0; r < rows; ++r) {
            if (movedFrom[r] != NoRowMoved) {
                auto source = row(wanted.Before, movedFrom[r]);
                std::copy(source, source + PresentColumns, row(wanted.Cells, r));
            }
        }
        return;
    }
    for (int i = 0; i < rows; ++i) {
        int r = up ? i : rows - 1 - i;
        if (movedFrom[r] != NoRowMoved && movedFrom[r] != r) {
            auto source = row(wanted.Cells, movedFrom[r]);
            std::copy(source, source + PresentColumns, row(wanted.Cells, r));
        }
    }
}

}  // namespace

void ForgetLooks(WantedScreen& wanted) {
    for (uint16_t cell : wanted.LooksKnown) {
        wanted.LookOfCell[cell] = 0;
    }
    wanted.LooksKnown.clear();
}

// The looks of the rows that changed, the rows that moved whole taken along.
Frame TakeWantedFrame(WantedScreen& wanted, const LookSettings& settings, const ModelScreen& model,
                      bool allRows, bool* changed, uint8_t* movedFrom) {
    int rows = model.Rows;
    size_t cells = static_cast<size_t>(model.ModelRows) * PresentColumns;
    if (allRows || wanted.Cells.size() != cells) {
        wanted.Cells.assign(cells, NotShown);
        std::fill(changed, changed + model.ModelRows, true);
        std::fill(movedFrom, movedFrom + model.ModelRows, NoRowMoved);
    }
    TakeMovedRows(wanted, movedFrom, rows);
    const Look* looks = wanted.LookOfCell;
    for (int r = 0; r < rows; ++r) {
        if (!changed[r] || movedFrom[r] != NoRowMoved) {
            continue;
        }
        Look* row = &wanted.Cells[static_cast<size_t>(r) * PresentColumns];
        const uint8_t* cell = model.Ram + r * PresentColumns * 2;
        for (int c = 0; c < model.Width; ++c) {
            uint16_t value = static_cast<uint16_t>(cell[2 * c] | cell[2 * c + 1] << 8);
            Look look = looks[value];
            row[c] = look != 0 ? look : CellLook(wanted, settings, value, model.Blink);
        }
    }
    Frame frame{wanted.Cells.data(), rows,    model.Width, false, model.CursorRow,
                model.CursorColumn,  changed, movedFrom};
    frame.CursorVisible =
        model.CursorVisible && frame.CursorRow < rows && frame.CursorColumn < model.Width;
    return frame;
}
