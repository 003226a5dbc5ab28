// Cursor-move pricing: the bytes chosen for a move between two cells, on
// xterm-256color and on terminals that lack one way or another.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/terminal/term_cursor.h"
#include "tests/terminal/term_test_terminals.h"

namespace {

enum class Kind { Xterm, NoVpaNoHpa, NoLineFeedMoves, NoCursorKeys };

// Each call starts from a fresh xterm record and takes abilities away; an emptied string means the
// terminal lacks that move.
Capabilities CapsFor(Kind kind) {
    Capabilities c = CapabilitiesOf(Xterm256);
    if (kind == Kind::NoVpaNoHpa) {
        c.Vpa.clear();
        c.Hpa.clear();
    } else if (kind == Kind::NoLineFeedMoves) {
        c.LineFeedMovesDown = false;
    } else if (kind == Kind::NoCursorKeys) {
        // Hpa goes along with the relative moves, because it alone could still reach another
        // column on the row. That leaves cup for the move from column 5 to 7.
        c.Cuf.clear();
        c.Cuf1.clear();
        c.Cub1.clear();
        c.Hpa.clear();
    }
    return c;
}

// Rows and columns count from 0 and the sequences from 1, so row 4, column 9 is sent as
// "\x1b[5;10H". A from-value of -1 means that coordinate is unknown.
struct MoveCase {
    const char* Name;
    Kind Terminal;
    int FromRow, FromColumn, Row, Column;
    std::string Expected;
};

// Several cases sit where the cheapest way changes. Back four from column 14 takes four backspaces
// against five bytes for "\x1b[11G", but back five from column 9 takes the four bytes of
// "\x1b[5G". Ties are fixed too: from column 5 to 30, cuf and hpa both need five bytes and hpa is
// expected, while four rows down line feeds win over an equally long vpa.
const MoveCase MoveCases[] = {
    {"no move where the cursor stands", Kind::Xterm, 3, 7, 3, 7, ""},
    {"from nowhere known: cup", Kind::Xterm, -1, -1, 4, 9, "\x1b[5;10H"},
    {"cup to column 0 leaves the 1 out", Kind::Xterm, -1, -1, 4, 0, "\x1b[5H"},
    {"cup home is the shortest", Kind::Xterm, -1, -1, 0, 0, "\x1b[H"},
    {"one column on", Kind::Xterm, 2, 5, 2, 6, "\x1b[C"},
    {"several columns on: cuf", Kind::Xterm, 2, 5, 2, 9, "\x1b[4C"},
    {"cuf no shorter than hpa: hpa", Kind::Xterm, 2, 5, 2, 30, "\x1b[31G"},
    {"back two: backspaces", Kind::Xterm, 2, 5, 2, 3, "\b\b"},
    {"back five: hpa", Kind::Xterm, 2, 9, 2, 4, "\x1b[5G"},
    {"back four, shorter than hpa: backspaces", Kind::Xterm, 2, 14, 2, 10, "\b\b\b\b"},
    {"to column 0 on the row: cr", Kind::Xterm, 2, 40, 2, 0, "\r"},
    {"down two, same column: line feeds", Kind::Xterm, 2, 5, 4, 5, "\n\n"},
    {"down one to column 0: a line feed and cr", Kind::Xterm, 7, 40, 8, 0, "\n\r"},
    {"down five: vpa", Kind::Xterm, 2, 5, 7, 5, "\x1b[8d"},
    {"down four: line feeds, as short as vpa", Kind::Xterm, 2, 5, 6, 5, "\n\n\n\n"},
    {"up one, same column: vpa", Kind::Xterm, 6, 5, 5, 5, "\x1b[6d"},
    {"down one and right one: line feed and cuf1", Kind::Xterm, 6, 5, 7, 6, "\n\x1b[C"},
    {"column unknown on the same row: hpa", Kind::Xterm, 3, -1, 3, 20, "\x1b[21G"},
    {"without vpa and hpa: cup", Kind::NoVpaNoHpa, 6, 5, 1, 5, "\x1b[2;6H"},
    {"without line-feed moves: vpa", Kind::NoLineFeedMoves, 2, 5, 3, 5, "\x1b[4d"},
    {"without column moves: cup", Kind::NoCursorKeys, 2, 5, 2, 7, "\x1b[3;8H"},
};

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

// The bytes themselves are compared, not just their number, so a different move of the same length
// fails as well.
TEST_P(CursorMoves, TakeTheFewestBytes) {
    const MoveCase& m = GetParam();
    EXPECT_EQ(CursorMove(CapsFor(m.Terminal), m.FromRow, m.FromColumn, m.Row, m.Column),
              m.Expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, CursorMoves, ::testing::ValuesIn(MoveCases), CaseName<MoveCase>);

// A move is priced without being spelled out: the price must be the length
// of the bytes sent, for every way a terminal offers, or the presenter would
// choose between moves and bridges on wrong figures.
TEST(CursorMoveLength, IsTheLengthOfTheMoveSent) {
    // The positions include those where a number gains a digit: 8 and 9 are sent as 9 and 10, 98
    // and 99 as 99 and 100. A price that counts digits before adding the 1 would be a byte short
    // there.
    for (Kind kind : {Kind::Xterm, Kind::NoVpaNoHpa, Kind::NoLineFeedMoves, Kind::NoCursorKeys}) {
        Capabilities caps = CapsFor(kind);
        for (int fromRow : {-1, 0, 3, 8, 120}) {
            for (int fromColumn : {-1, 0, 4, 9, 99}) {
                for (int row : {0, 3, 4, 7, 8, 9, 12, 98, 99, 120}) {
                    for (int column : {0, 1, 4, 5, 8, 9, 10, 79, 99}) {
                        std::string bytes = CursorMove(caps, fromRow, fromColumn, row, column);
                        ASSERT_EQ(CursorMoveLength(caps, fromRow, fromColumn, row, column),
                                  bytes.size())
                            << int(kind) << ": " << fromRow << "," << fromColumn << " -> " << row
                            << "," << column;
                        // The text already in the string must survive, with the same move added
                        // behind it.
                        std::string appended = "before";
                        AppendCursorMove(appended, caps, fromRow, fromColumn, row, column);
                        ASSERT_EQ(appended, "before" + bytes);
                    }
                }
            }
        }
    }
}

// An empty move has two meanings, so only the return value tells them apart: false when the column
// can't be reached, true when the cursor is already there. The string starts out as "stale" to
// show that a failed call empties it.
TEST(ColumnMove, SaysWhenTheTerminalCannotMoveAlongARow) {
    std::string move = "stale";
    EXPECT_FALSE(ColumnMove(CapsFor(Kind::NoCursorKeys), 5, 7, move));
    EXPECT_EQ(move, "");
    EXPECT_TRUE(ColumnMove(CapsFor(Kind::NoCursorKeys), 5, 5, move));
    EXPECT_EQ(move, "");
}

}  // namespace
