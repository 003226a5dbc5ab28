// The screen follows a display whose rows change while the reader runs: back
// at its page the reader lays the screen out again at the new size (same top
// line, title row, page, status row with its figures); a prompt or the help
// box keeps the size it started with until the reader is back at the page.
#include <string>

#include "tests/viewer_fixture.h"

namespace {

constexpr int DocumentLines = 100;

class ResizeTest : public ViewerTest {
  protected:
    // A titled document of numbered lines on a screen of `rows` rows.
    void StartWith(uint8_t rows) {
        LoadDocument("fSizes\r" + NumberedLines(DocumentLines));
        Start(AdapterKind::Vga, rows);
    }
    void RunKeys() { ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp); }

    // The screen laid out at `rows` rows from line `topLine`.
    static void ExpectScreen(uint8_t rows, int topLine) {
        ASSERT_EQ(PcModelRows(), rows);
        EXPECT_EQ(ScreenRows, rows);
        EXPECT_EQ(RowText(1, 1, 7), "Sizes  ");
        EXPECT_TRUE(RowHasAttr(1, 1, 80, 0x70));
        for (int row = 2; row < rows; ++row) {
            const int line = topLine + row - 2;
            const std::string shown =
                line <= DocumentLines ? "Line " + std::to_string(line) : std::string();
            EXPECT_EQ(RowText(static_cast<uint8_t>(row)),
                      shown + std::string(80 - shown.size(), ' '))
                << "row " << row;
        }
        const int bottomLine = topLine - 1 + rows - 2;
        const std::string number = std::to_string(bottomLine);
        EXPECT_EQ(RowText(rows, 1, 7), bottomLine < DocumentLines ? " More.." : " End   ");
        EXPECT_EQ(RowText(rows, 9, 27), "<P>rint, <F>ind, <R>epeat, ");
        EXPECT_EQ(RowText(rows, 76, 5), std::string(4 - number.size(), ' ') + number + " ");
        EXPECT_TRUE(RowHasAttr(rows, 1, 80, 0x70));
    }
};

struct WaitingCase {
    const char* Name;
    uint8_t StartRows;
    uint8_t PageKey;  // scan code pressed first, 0: none
    uint8_t NewRows;  // the display's rows
    uint8_t ShownRows;
    int TopLine;
};

const WaitingCase WaitingCases[] = {
    {"GrowsAtTheTop", 25, 0, 50, 50, 1},
    {"ShrinksKeepingTheTopLine", 50, ScanCode::PgDn, 25, 25, 48},
    {"GrowsPastTheEnd", 25, ScanCode::End, 50, 50, 78},
    {"NoFewerThan24Rows", 25, ScanCode::PgDn, 10, 24, 23},
};

class ResizeWhileThePageWaits : public ResizeTest,
                                public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(ResizeWhileThePageWaits, LaysTheScreenOutAgain) {
    const WaitingCase& test = GetParam();
    StartWith(test.StartRows);
    if (test.PageKey != 0) {
        ScriptExtendedKey(test.PageKey);
    }
    ScriptResize(test.NewRows);
    RunKeys();
    ExpectScreen(test.ShownRows, test.TopLine);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeWhileThePageWaits, ::testing::ValuesIn(WaitingCases),
                         [](const ::testing::TestParamInfo<WaitingCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST_F(ResizeTest, TheNextCommandsWorkAtTheNewSize) {
    StartWith(25);
    ScriptResize(50);
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptExtendedKey(ScanCode::Down);
    RunKeys();
    // A page of 48 rows: the old bottom line 48 on top, then one line on.
    ExpectScreen(50, 49);
}

TEST_F(ResizeTest, AndBackAgain) {
    StartWith(25);
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptResize(50);
    ScriptResize(25);
    RunKeys();
    ExpectScreen(25, 23);
    // The console window follows the screen.
    EXPECT_EQ(WindowBottomRow(), 25);
}

TEST_F(ResizeTest, TheHelpBoxKeepsItsSizeUntilItCloses) {
    StartWith(25);
    ScriptExtendedKey(ScanCode::F1);
    ScriptResize(50);
    RunKeys();  // ends while the box waits for a key
    EXPECT_EQ(PcModelRows(), 25);
    EXPECT_EQ(RowText(22, 26, 30), "- Press any key to exit help -");
    EXPECT_EQ(RowText(25, 36, 10), "F1: Help, ");

    StartWith(25);
    ScriptExtendedKey(ScanCode::F1);
    ScriptResize(50);
    ScriptKey('x');
    RunKeys();
    ExpectScreen(50, 1);
}

TEST_F(ResizeTest, TheFindPromptKeepsItsSizeUntilTheSearchIsDone) {
    StartWith(25);
    ScriptKey('f');
    ScriptText("Li");
    ScriptResize(50);
    RunKeys();  // ends while the prompt waits for a key
    EXPECT_EQ(PcModelRows(), 25);
    EXPECT_EQ(RowText(25, 1, 8), "Find: Li");

    StartWith(25);
    ScriptKey('f');
    ScriptText("Li");
    ScriptResize(50);
    ScriptText("ne 40\r");
    RunKeys();
    // The search placed line 40 on row 12 of the old screen: top line 30.
    ExpectScreen(50, 30);
}

}  // namespace
