// The wanted frame from the model's screen: which rows are looked up again
// in the model's memory, which keep their looks, which take the looks of the
// row they moved from (up, down, both ways at once), and where the frame's
// cursor shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/pc_model.h"
#include "platform/host/terminal/term_frame.h"
#include "tests/terminal/term_test_terminals.h"

namespace {

// Checks TakeWantedFrame by giving it hand-made video memory and comparing the frame's cells with
// looks worked out directly through LookOf. Where looks should carry over, a test takes a first
// frame to fill the screen state and then a second from the same Wanted, since that state lives in
// its Screen and Table. The arrays of changed rows and moves go both ways: the test sets them
// before a take and reads back what the take made of them. The cursor cases need only one frame
// and set the model's cursor themselves.
constexpr int ModelRows = 5;

// Video memory of `rows` rows: each row's cells the character `first` + row
// in attribute `attr`.
std::vector<uint8_t> Ram(int rows, char first, uint8_t attr) {
    // Two bytes a cell, the character at the even offset and its attribute after it. A row is
    // PresentColumns cells long even where a test shows fewer columns.
    std::vector<uint8_t> ram(static_cast<size_t>(rows) * PresentColumns * 2);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < PresentColumns; ++c) {
            ram[(static_cast<size_t>(r) * PresentColumns + c) * 2] =
                static_cast<uint8_t>(first + r);
            ram[(static_cast<size_t>(r) * PresentColumns + c) * 2 + 1] = attr;
        }
    }
    return ram;
}

// A wanted screen with its own table of looks.
struct Wanted {
    std::vector<Look> Table = std::vector<Look>(CellValues, 0);
    WantedScreen Screen;
    Capabilities Caps = CapabilitiesOf(Xterm256);
    LookSettings Settings{&Caps, Palette::SixteenColours, true};

    // Screen points into Table and Settings points at Caps, so use a Wanted in place: a copy would
    // still point into the one it was copied from, and resizing Table would leave Screen's pointer
    // behind.
    Wanted() { Screen.LookOfCell = Table.data(); }

    Frame Take(const std::vector<uint8_t>& ram, int modelRows, int rows, int width, bool allRows,
               bool* changed, uint8_t* movedFrom, bool blink = false) {
        ModelScreen model{ram.data(), modelRows, rows, width, blink};
        return TakeWantedFrame(Screen, Settings, model, allRows, changed, movedFrom);
    }

    // The expected look, worked out without the table so that a kept look cannot hide in it. The
    // row's first cell stands for the whole row because Ram fills rows evenly. The attribute is
    // the high byte: row 2 of Ram(5, 'A', 0x07) is 'C', giving 0x0743.
    Look LookOfRow(const std::vector<uint8_t>& ram, int row, bool blink = false) const {
        size_t at = static_cast<size_t>(row) * PresentColumns * 2;
        return LookOf(Settings, static_cast<uint16_t>(ram[at] | ram[at + 1] << 8), blink);
    }
};

// Negative, so it cannot be mistaken for a row number in Expected.
constexpr int New = -1;  // the row as the model's memory has it now

// The arrays have ModelRows entries, but results are compared only for the first Rows of them; a
// shorter list is filled up with zeros that no check reads.
struct RowsCase {
    const char* What;
    int Rows;  // the rows shown, of ModelRows
    bool AllRows;
    bool Changed[ModelRows];
    int MovedFrom[ModelRows];  // -1: no move
    // Per row shown: New, or the row of the frame before whose looks it has.
    int Expected[ModelRows];
    // The moves the frame passes on (-1: none).
    int MovedAfter[ModelRows];
};

// In the last case row 0 takes the old looks of row 1, 'B' in 0x07. Row 1 asks for row 3, which is
// outside the three rows shown, so it is looked up as 'b' in 0x1F and its move is cleared.
const RowsCase RowsCases[] = {
    {"a first frame takes every row from the model, whatever the model says",
     5,
     true,
     {false, false, false, false, false},
     {1, -1, -1, -1, -1},
     {New, New, New, New, New},
     {-1, -1, -1, -1, -1}},
    {"rows that did not change keep their looks",
     5,
     false,
     {false, true, false, false, true},
     {-1, -1, -1, -1, -1},
     {0, New, 2, 3, New},
     {-1, -1, -1, -1, -1}},
    {"a scroll up takes each row's looks from the row below, read before it is overwritten",
     5,
     false,
     {true, true, true, true, true},
     {-1, 2, 3, 4, -1},
     {New, 2, 3, 4, New},
     {-1, 2, 3, 4, -1}},
    {"a scroll down takes each row's looks from the row above, read before it is overwritten",
     5,
     false,
     {true, true, true, true, true},
     {-1, 0, 1, 2, -1},
     {New, 0, 1, 2, New},
     {-1, 0, 1, 2, -1}},
    {"moves both ways at once go through the frame before",
     5,
     false,
     {true, true, true, true, true},
     {1, 0, -1, 4, 3},
     {1, 0, New, 4, 3},
     {1, 0, -1, 4, 3}},
    {"a row moved onto itself keeps its looks",
     5,
     false,
     {false, true, false, false, false},
     {-1, 1, -1, -1, -1},
     {0, 1, 2, 3, 4},
     {-1, 1, -1, -1, -1}},
    {"a move from a row not shown is no move: the row comes from the model",
     3,
     false,
     {true, true, true, false, false},
     {1, 3, -1, -1, -1},
     {1, New, New},
     {1, -1, -1}},
};

class WantedRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(WantedRows, TakeTheLooksTheyShouldHave) {
    const RowsCase& c = GetParam();
    Wanted w;
    // The two memories share no cell value, so a wrong source shows: row 1 is 'B' in 0x07 before
    // and 'b' in 0x1F now.
    std::vector<uint8_t> before = Ram(ModelRows, 'A', 0x07);
    std::vector<uint8_t> now = Ram(ModelRows, 'a', 0x1F);
    bool changed[ModelRows];
    uint8_t movedFrom[ModelRows];
    w.Take(before, ModelRows, c.Rows, PresentColumns, true, changed, movedFrom);
    // Filled in only after the first take, which writes to these same arrays.
    for (int r = 0; r < ModelRows; ++r) {
        changed[r] = c.Changed[r];
        movedFrom[r] = c.MovedFrom[r] < 0 ? NoRowMoved : static_cast<uint8_t>(c.MovedFrom[r]);
    }
    Frame frame = w.Take(now, ModelRows, c.Rows, PresentColumns, c.AllRows, changed, movedFrom);
    ASSERT_EQ(frame.Rows, c.Rows);
    // These compare addresses, not contents: the frame must refer to the caller's own arrays.
    ASSERT_EQ(frame.RowsChanged, changed);
    ASSERT_EQ(frame.RowsMovedFrom, movedFrom);
    for (int r = 0; r < c.Rows; ++r) {
        Look expected =
            c.Expected[r] == New ? w.LookOfRow(now, r) : w.LookOfRow(before, c.Expected[r]);
        for (int col = 0; col < PresentColumns; ++col) {
            ASSERT_EQ(frame.Cells[r * PresentColumns + col], expected)
                << c.What << ": row " << r << ", column " << col;
        }
        EXPECT_EQ(movedFrom[r], c.MovedAfter[r] < 0 ? NoRowMoved : c.MovedAfter[r])
            << c.What << ": row " << r;
        // The all-rows case passes every row as unchanged, so the take itself must have marked
        // them.
        if (c.AllRows) {
            EXPECT_TRUE(changed[r]) << c.What << ": row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, WantedRows, ::testing::ValuesIn(RowsCases));

TEST(WantedFrame, ColumnsPastTheTerminalStayUnknown) {
    Wanted w;
    std::vector<uint8_t> ram = Ram(ModelRows, 'A', 0x07);
    bool changed[ModelRows];
    uint8_t movedFrom[ModelRows];
    Frame frame = w.Take(ram, ModelRows, ModelRows, 60, true, changed, movedFrom);
    EXPECT_EQ(frame.Width, 60);
    // Column 59 is the last of 60 shown. The row stride stays PresentColumns, whatever the width.
    EXPECT_EQ(frame.Cells[2 * PresentColumns + 59], w.LookOfRow(ram, 2));
    EXPECT_EQ(frame.Cells[2 * PresentColumns + 60], NotShown);
}

TEST(WantedFrame, AModelOfOtherRowsTakesEveryRowAgain) {
    Wanted w;
    bool changed[ModelRows + 1];
    uint8_t movedFrom[ModelRows + 1];
    w.Take(Ram(ModelRows, 'A', 0x07), ModelRows, ModelRows, PresentColumns, true, changed,
           movedFrom);
    std::vector<uint8_t> now = Ram(ModelRows + 1, 'a', 0x1F);
    // Nothing is reported changed or moved and allRows is false, so only the step from five rows
    // to six can make the take look up every row.
    for (int r = 0; r <= ModelRows; ++r) {
        changed[r] = false;
        movedFrom[r] = NoRowMoved;
    }
    Frame frame =
        w.Take(now, ModelRows + 1, ModelRows + 1, PresentColumns, false, changed, movedFrom);
    for (int r = 0; r <= ModelRows; ++r) {
        EXPECT_EQ(frame.Cells[r * PresentColumns], w.LookOfRow(now, r)) << r;
        EXPECT_TRUE(changed[r]) << r;
    }
}

// A looked-up value keeps its look until the looks are forgotten: a new
// blink setting needs ForgetLooks (on a monochrome terminal bit 7 blinks or
// does nothing).
TEST(WantedFrame, LooksAreKeptUntilForgotten) {
    Wanted w;
    w.Settings.Colours = Palette::Monochrome;
    std::vector<uint8_t> ram = Ram(ModelRows, 'A', 0x87);
    // If both blink settings gave the same look, the checks below could not tell a kept look from
    // a fresh one.
    ASSERT_NE(w.LookOfRow(ram, 0, false), w.LookOfRow(ram, 0, true));
    bool changed[ModelRows];
    uint8_t movedFrom[ModelRows];
    w.Take(ram, ModelRows, ModelRows, PresentColumns, true, changed, movedFrom, false);
    // Every row is taken again, yet cell value 0x8741 still gets the look stored for it with blink
    // off.
    Frame kept = w.Take(ram, ModelRows, ModelRows, PresentColumns, true, changed, movedFrom, true);
    EXPECT_EQ(kept.Cells[0], w.LookOfRow(ram, 0, false));
    ForgetLooks(w.Screen);
    Frame fresh = w.Take(ram, ModelRows, ModelRows, PresentColumns, true, changed, movedFrom, true);
    EXPECT_EQ(fresh.Cells[0], w.LookOfRow(ram, 0, true));
}

struct CursorCase {
    const char* What;
    bool Visible;
    int Row;
    int Column;
    int Rows;
    int Width;
    bool Shown;
};

// Rows and columns count from 0, so the limits are exclusive: row 4 shows with 5 rows but not with
// 4, and column 59 shows at width 60 but column 60 does not.
const CursorCase CursorCases[] = {
    {"a visible cursor on the screen shows", true, 4, 79, 5, 80, true},
    {"a hidden cursor stays hidden", false, 0, 0, 5, 80, false},
    {"a cursor below the rows shown is hidden", true, 4, 0, 4, 80, false},
    {"a cursor right of the columns shown is hidden", true, 0, 60, 5, 60, false},
    {"a cursor in the last column shown shows", true, 0, 59, 5, 60, true},
};

class WantedCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(WantedCursor, ShowsOnlyWhereTheTerminalHasTheCell) {
    const CursorCase& c = GetParam();
    Wanted w;
    std::vector<uint8_t> ram = Ram(ModelRows, 'A', 0x07);
    bool changed[ModelRows];
    uint8_t movedFrom[ModelRows];
    // Built here rather than through Take, which has no way to pass a cursor.
    ModelScreen model{ram.data(), ModelRows, c.Rows, c.Width, false};
    model.CursorVisible = c.Visible;
    model.CursorRow = c.Row;
    model.CursorColumn = c.Column;
    Frame frame = TakeWantedFrame(w.Screen, w.Settings, model, true, changed, movedFrom);
    EXPECT_EQ(frame.CursorVisible, c.Shown) << c.What;
    // The position is passed on unchanged even when the cursor is hidden: row 4 with 4 rows shown
    // still comes back as 4.
    EXPECT_EQ(frame.CursorRow, c.Row) << c.What;
    EXPECT_EQ(frame.CursorColumn, c.Column) << c.What;
}

INSTANTIATE_TEST_SUITE_P(Frames, WantedCursor, ::testing::ValuesIn(CursorCases));

}  // namespace
