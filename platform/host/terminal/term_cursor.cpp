// Choosing the shortest cursor move: every way is priced by its length
// alone, and only the one chosen is spelled out.
#include "platform/host/terminal/term_cursor.h"

#include "platform/host/terminal/term_params.h"

namespace {

// Finds the fewest bytes that bring the cursor to a cell, in two steps: a choosing pass compares
// lengths, and an appending pass writes out the winner. ChooseColumn settles the horizontal part,
// and ChooseMove weighs it, joined to a vertical part, against an absolute move. Both passes must
// get the same capabilities and positions, because a choice records only the way and its length,
// not the distances. A way added to one pass needs its counterpart in the other, or the length
// reported would no longer match the bytes written.
enum class ColumnWay { None, Stay, Hpa, Cr, Cuf1, Cuf, Cub1 };

// None means no way was found, while Stay means the cursor is already in the column. Both have
// length 0, so callers must test Way and not Length.
struct ColumnChoice {
    ColumnWay Way = ColumnWay::None;
    size_t Length = 0;
};

// `way` in `best` when it has bytes and is shorter (or `best` has none).
void KeepShorter(ColumnChoice& best, ColumnWay way, size_t length) {
    // A length of 0 marks a way the terminal lacks. On a tie the way offered first stays.
    if (length != 0 && (best.Way == ColumnWay::None || length < best.Length)) {
        best.Way = way;
        best.Length = length;
    }
}

ColumnChoice ChooseColumn(const Capabilities& c, int fromColumn, int column) {
    ColumnChoice best;
    if (fromColumn == column) {
        best.Way = ColumnWay::Stay;
        return best;
    }
    KeepShorter(best, ColumnWay::Hpa, FilledLength(c.Hpa, column));
    if (column == 0) {
        KeepShorter(best, ColumnWay::Cr, c.Cr.size());
    }
    // With an unknown start column (-1) the relative ways are out, which leaves only hpa and, for
    // column 0, cr.
    if (fromColumn >= 0 && column > fromColumn) {
        if (column == fromColumn + 1) {
            KeepShorter(best, ColumnWay::Cuf1, c.Cuf1.size());
        } else {
            KeepShorter(best, ColumnWay::Cuf, FilledLength(c.Cuf, column - fromColumn));
        }
    }
    // Going from column 10 to 8 with a one-byte cub1 costs 2 bytes. Beyond four columns the
    // repetition isn't considered.
    if (fromColumn >= 0 && column < fromColumn && fromColumn - column <= 4 && !c.Cub1.empty()) {
        KeepShorter(best, ColumnWay::Cub1,
                    c.Cub1.size() * static_cast<size_t>(fromColumn - column));
    }
    return best;
}

void AppendRepeated(std::string& out, const std::string& one, int times) {
    for (int i = 0; i < times; ++i) {
        out += one;
    }
}

// Takes the same columns that ChooseColumn was given, since cuf and cub1 work out their distance
// again here. Stay and None append nothing.
void AppendColumn(std::string& out, const Capabilities& c, const ColumnChoice& choice,
                  int fromColumn, int column) {
    switch (choice.Way) {
        case ColumnWay::Hpa:
            AppendFilled(out, c.Hpa, column);
            break;
        case ColumnWay::Cr:
            out += c.Cr;
            break;
        case ColumnWay::Cuf1:
            out += c.Cuf1;
            break;
        case ColumnWay::Cuf:
            AppendFilled(out, c.Cuf, column - fromColumn);
            break;
        case ColumnWay::Cub1:
            AppendRepeated(out, c.Cub1, fromColumn - column);
            break;
        default:
            break;
    }
}

enum class MoveWay { Stay, Cup, AnsiRow, Sideways, LinesDown, Vpa, CrLinesDown };

// Column is filled in only for the ways that pass through `consider`; for the others it keeps its
// default and must not be used.
struct MoveChoice {
    MoveWay Way = MoveWay::Stay;
    size_t Length = 0;
    ColumnChoice Column;
};

// Counts the digits of a value that isn't negative: 0 to 9 give 1, and 10 gives 2.
size_t DecimalLength(int value) {
    size_t length = 1;
    for (; value >= 10; value /= 10) {
        ++length;
    }
    return length;
}

MoveChoice ChooseMove(const Capabilities& c, int fromRow, int fromColumn, int row, int column) {
    MoveChoice best;
    if (fromRow == row && fromColumn == column) {
        return best;
    }
    best.Way = MoveWay::Cup;
    best.Length = FilledLength(c.Cup, row, column);
    // "ESC [ row ; 1 H" is "ESC [ row H" on a terminal of the ANSI kind.
    if (c.AnsiCursor && column == 0) {
        best.Way = MoveWay::AnsiRow;
        // Row 0 needs no number, so "ESC [ H" is 3 bytes; row 9 is sent as 10, which makes 3 + 2 =
        // 5.
        best.Length = row == 0 ? 3 : 3 + DecimalLength(row + 1);
    }
    // Priced from the old column even when the row changes too, because the vertical ways combined
    // with it leave the column alone.
    ColumnChoice horizontal = ChooseColumn(c, fromColumn, column);
    bool sideways = horizontal.Way != ColumnWay::None;
    // Takes a vertical part only if the column can be reached as well and the sum is strictly
    // shorter, so a tie keeps the earlier choice.
    auto consider = [&best, sideways, &horizontal](MoveWay way, size_t vertical) {
        if (sideways && vertical + horizontal.Length < best.Length) {
            best.Way = way;
            best.Length = vertical + horizontal.Length;
            best.Column = horizontal;
        }
    };
    // An unknown row (-1) fits neither branch, so the absolute move chosen above stands.
    if (fromRow == row) {
        consider(MoveWay::Sideways, 0);
    } else if (fromRow >= 0) {
        // Line feeds move down without scrolling here, since the cursor
        // stays above the bottom row; they keep the column.
        if (row > fromRow && row - fromRow <= 4 && c.LineFeedMovesDown) {
            // Two rows down in the same column with a one-byte ind cost 2 bytes, against 7 for
            // "ESC [ 8 ; 11 H".
            size_t down = c.Ind.size() * static_cast<size_t>(row - fromRow);
            consider(MoveWay::LinesDown, down);
            if (column == 0 && !c.Cr.empty() && c.Cr.size() + down < best.Length) {
                best.Way = MoveWay::CrLinesDown;
                best.Length = c.Cr.size() + down;
            }
        }
        if (!c.Vpa.empty()) {
            consider(MoveWay::Vpa, FilledLength(c.Vpa, row));
        }
    }
    return best;
}

}  // namespace

// An empty `move` with a true result means the cursor is already in the column; with false it
// means that no way exists.
bool ColumnMove(const Capabilities& c, int fromColumn, int column, std::string& move) {
    move.clear();
    ColumnChoice choice = ChooseColumn(c, fromColumn, column);
    AppendColumn(move, c, choice, fromColumn, column);
    return choice.Way != ColumnWay::None;
}

size_t CursorMoveLength(const Capabilities& c, int fromRow, int fromColumn, int row, int column) {
    return ChooseMove(c, fromRow, fromColumn, row, column).Length;
}

// Runs the same choice as CursorMoveLength and adds to what `out` already holds; nothing is added
// when the cursor is already in place.
void AppendCursorMove(std::string& out, const Capabilities& c, int fromRow, int fromColumn, int row,
                      int column) {
    MoveChoice choice = ChooseMove(c, fromRow, fromColumn, row, column);
    switch (choice.Way) {
        case MoveWay::Cup:
            AppendFilled(out, c.Cup, row, column);
            break;
        case MoveWay::AnsiRow:
            out += "\x1b[";
            // Leaves out the number for row 0, as priced in ChooseMove; other rows are sent
            // counted from 1.
            if (row != 0) {
                out += std::to_string(row + 1);
            }
            out += 'H';
            break;
        case MoveWay::Sideways:
            AppendColumn(out, c, choice.Column, fromColumn, column);
            break;
        case MoveWay::LinesDown:
            AppendRepeated(out, c.Ind, row - fromRow);
            AppendColumn(out, c, choice.Column, fromColumn, column);
            break;
        case MoveWay::Vpa:
            AppendFilled(out, c.Vpa, row);
            AppendColumn(out, c, choice.Column, fromColumn, column);
            break;
        case MoveWay::CrLinesDown:
            out += c.Cr;
            AppendRepeated(out, c.Ind, row - fromRow);
            break;
        default:
            break;
    }
}

std::string CursorMove(const Capabilities& c, int fromRow, int fromColumn, int row, int column) {
    std::string move;
    AppendCursorMove(move, c, fromRow, fromColumn, row, column);
    return move;
}
