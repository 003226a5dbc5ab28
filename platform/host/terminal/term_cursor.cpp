// Choosing the shortest cursor move.
#include "platform/host/terminal/term_cursor.h"

#include "platform/host/terminal/term_params.h"

namespace {

// `candidate` in `best` when it is shorter (or `best` is empty).
void KeepShorter(std::string& best, const std::string& candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
        best = candidate;
    }
}

std::string Repeated(const std::string& one, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += one;
    }
    return s;
}

}  // namespace

bool ColumnMove(const Capabilities& c, int fromColumn, int column, std::string& move) {
    move.clear();
    if (fromColumn == column) {
        return true;
    }
    std::string best = Filled(c.Hpa, column);
    if (column == 0) {
        KeepShorter(best, c.Cr);
    }
    if (fromColumn >= 0 && column > fromColumn) {
        KeepShorter(best, column == fromColumn + 1 ? c.Cuf1 : Filled(c.Cuf, column - fromColumn));
    }
    if (fromColumn >= 0 && column < fromColumn && fromColumn - column <= 4 && !c.Cub1.empty()) {
        KeepShorter(best, Repeated(c.Cub1, fromColumn - column));
    }
    move = best;
    return !best.empty();
}

std::string CursorMove(const Capabilities& c, int fromRow, int fromColumn, int row, int column) {
    if (fromRow == row && fromColumn == column) {
        return std::string();
    }
    std::string best = Filled(c.Cup, row, column);
    // "ESC [ row ; 1 H" is "ESC [ row H" on a terminal of the ANSI kind.
    if (c.AnsiCursor && column == 0) {
        best = row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row + 1) + "H";
    }
    std::string horizontal;
    bool sideways = ColumnMove(c, fromColumn, column, horizontal);
    auto consider = [&best, sideways, &horizontal](const std::string& vertical) {
        if (sideways && vertical.size() + horizontal.size() < best.size()) {
            best = vertical + horizontal;
        }
    };
    if (fromRow == row) {
        consider(std::string());
    } else if (fromRow >= 0) {
        // Line feeds move down without scrolling here, since the cursor
        // stays above the bottom row; they keep the column.
        if (row > fromRow && row - fromRow <= 4 && c.LineFeedMovesDown) {
            std::string down = Repeated(c.Ind, row - fromRow);
            consider(down);
            if (column == 0 && !c.Cr.empty() && c.Cr.size() + down.size() < best.size()) {
                best = c.Cr + down;
            }
        }
        if (!c.Vpa.empty()) {
            consider(Filled(c.Vpa, row));
        }
    }
    return best;
}
