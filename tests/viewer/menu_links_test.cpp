// Menu links through the whole program: the line number read after a link
// marker, the digit keys that pick an entry on the page, Alt-1..Alt-9 (and
// Shift-F5..F7) by the link table, Alt-0 for the main menu, and the bell
// with "Invalid line number".
#include <map>
#include <string>

#include "tests/video_store_log.h"
#include "tests/viewer_fixture.h"

namespace {

constexpr uint8_t StatusRow = 25;

// "Line 1.\r" .. "Line <count>.\r", with some lines given other texts. The
// full stop keeps each line's own digits from standing before a line end,
// which the digit scan passes over without counting it.
std::string Lines(int count, const std::map<int, std::string>& others = {}) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        auto other = others.find(i);
        text += (other != others.end() ? other->second : "Line " + std::to_string(i) + ".") + "\r";
    }
    return text;
}

std::string TopRow() {
    return RowText(2, 1, 8);
}

// The first eight columns of a row that shows "Line <line>.".
std::string ShowsLine(int line) {
    return ("Line " + std::to_string(line) + ".       ").substr(0, 8);
}

class MenuLinksTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        PcModelSetLogging(true);
    }
    void RunKeys() { ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp); }
    static int InvalidShown() { return CountStores(1, StatusRow, 0xF0, "Invalid line number "); }
};

// A link on line 1 followed by Alt-1: the digits after the marker decide.
struct JumpCase {
    const char* Name;
    const char* AfterMarker;
    int TargetLine;  // 0: "Invalid line number"
};

const JumpCase JumpCases[] = {
    {"PlainNumber", "5 more", 5},
    {"OnlyFiveDigitsCount", "000051", 5},
    {"LowSixteenBits", "65537", 1},
    {"LastLine", "40", 40},
    {"BeyondTheLastLine", "41", 0},
    {"Zero", "0", 0},
    {"FiveZeros", "00000", 0},
    {"LowBitsZero", "65536", 0},
    {"NoDigits", " text", 0},
    {"StyleCodeBeforeTheDigits",
     "\x10"
     "5",
     0},
    {"MarkerAtTheTextEnd", "", 0},
};

class LinkJump : public MenuLinksTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(LinkJump, FollowsTheNumberOrRefusesIt) {
    const JumpCase& test = GetParam();
    std::string text = Lines(40, {{1, std::string("Menu \x0f") + test.AfterMarker}});
    if (*test.AfterMarker == '\0') {
        text = Lines(40) + "end \x0f";  // no CR after the marker: the text's last byte
    }
    LoadDocument(text);
    ScriptExtendedKey(ScanCode::Alt1);
    RunKeys();
    if (test.TargetLine == 0) {
        EXPECT_EQ(ScriptBellCount(), 1u);
        EXPECT_EQ(InvalidShown(), 1);
        EXPECT_EQ(RowText(2, 1, 5), *test.AfterMarker ? "Menu " : "Line ");
        EXPECT_EQ(RowText(StatusRow, 76, 5), "  23 ");
    } else {
        EXPECT_EQ(ScriptBellCount(), 0u);
        EXPECT_EQ(InvalidShown(), 0);
        EXPECT_EQ(test.TargetLine == 1 ? RowText(2, 1, 5) : TopRow(),
                  test.TargetLine == 1 ? "Menu " : ShowsLine(test.TargetLine));
        EXPECT_EQ(RowText(StatusRow, 76, 5), "  " + std::to_string(test.TargetLine - 1 + 23) + " ");
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, LinkJump, ::testing::ValuesIn(JumpCases),
                         [](const ::testing::TestParamInfo<JumpCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST_F(MenuLinksTest, JumpFromFurtherDownShowsLineOneOnTop) {
    // 65537 names line 1: after a page forward the page goes back to the top.
    LoadDocument(Lines(40, {{1,
                             "Menu \x0f"
                             "65537"}}));
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptExtendedKey(ScanCode::Alt1);
    RunKeys();
    EXPECT_EQ(RowText(2, 1, 5), "Menu ");
}

TEST_F(MenuLinksTest, LastLineJumpRunsThePagePastTheEnd) {
    LoadDocument(Lines(40, {{1,
                             "Menu \x0f"
                             "40"}}));
    ScriptExtendedKey(ScanCode::Alt1);
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(40));
    EXPECT_EQ(RowText(3, 1, 80), std::string(80, ' '));
    EXPECT_EQ(RowText(StatusRow, 1, 7), " End   ");
}

// The digit keys: a 25-row screen shows lines 1..23, and the scan also takes
// the first line below the page.
struct DigitCase {
    const char* Name;
    std::map<int, std::string> Entries;
    uint8_t Key;
    int TargetLine;  // 0: no jump
};

const DigitCase DigitCases[] = {
    {"EntryOnThePage",
     {{3,
       "1\x0f"
       "30 Chapter"}},
     '1',
     30},
    {"StyleCodesAfterTheDigit",
     {{3,
       "2\x03\x10\x0f"
       "31 Chapter"}},
     '2',
     31},
    {"DigitWithoutMarkerIsPassed",
     {{2, "see page 3"},
      {5,
       "3\x0f"
       "32"}},
     '3',
     32},
    {"FirstEntryInTextOrderWins",
     {{4,
       "1\x0f"
       "33"},
      {6,
       "1\x0f"
       "34"}},
     '1',
     33},
    {"EntryOnTheLineBelowThePage",
     {{24,
       "4\x0f"
       "35"}},
     '4',
     35},
    {"EntryTwoLinesBelowIsNotSeen",
     {{25,
       "a4\x0f"
       "35"}},
     '4',
     0},
    {"DigitBeforeCrReachesOneLineFurther",
     {{24, "x 5"},
      {25,
       "a5\x0f"
       "36"}},
     '5',
     36},
    {"NoEntryForTheDigit",
     {{3,
       "1\x0f"
       "30"}},
     '2',
     0},
    {"EntryLinkingNowhere",
     {{3,
       "6\x0f"
       "99"}},
     '6',
     -1},
};

class MenuDigit : public MenuLinksTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(MenuDigit, FollowsTheFirstEntryOnThePage) {
    const DigitCase& test = GetParam();
    LoadDocument(Lines(60, test.Entries));
    ScriptKey(test.Key);
    RunKeys();
    if (test.TargetLine > 0) {
        EXPECT_EQ(TopRow(), ShowsLine(test.TargetLine));
    } else {
        EXPECT_EQ(TopRow(), ShowsLine(1));
    }
    EXPECT_EQ(ScriptBellCount(), test.TargetLine < 0 ? 1u : 0u);
    EXPECT_EQ(InvalidShown(), test.TargetLine < 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuDigit, ::testing::ValuesIn(DigitCases),
                         [](const ::testing::TestParamInfo<DigitCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST_F(MenuLinksTest, DigitScanStartsAtThePagesTopLine) {
    // An entry above the page is not seen; after a page back it is.
    LoadDocument(Lines(60, {{2,
                             "7\x0f"
                             "50"}}));
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptKey('7');
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(23));

    Start();
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptExtendedKey(ScanCode::PgUp);
    ScriptKey('7');
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(50));
}

TEST_F(MenuLinksTest, ZeroIsNoMenuKey) {
    LoadDocument(Lines(60, {{3,
                             "0\x0f"
                             "30"}}));
    ScriptKey('0');
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(1));
}

// Alt-k and Shift-F5..F7 by the link table of three links.
struct PickCase {
    const char* Name;
    uint8_t ScanCode;
    int TargetLine;  // 0: nothing
};

const PickCase PickCases[] = {
    {"AltOne", ScanCode::Alt1, 40},
    {"AltTwo", ScanCode::Alt2, 45},
    {"AltThree", 0x7A, 50},
    {"ShiftF5AsAltOne", ScanCode::ShiftF5, 40},
    {"ShiftF6AsAltTwo", ScanCode::ShiftF6, 45},
    {"ShiftF7AsAltThree", 0x5A, 50},
    {"AltFourBeyondTheTable", 0x7B, 0},
    {"AltNineBeyondTheTable", 0x80, 0},
};

class MenuPick : public MenuLinksTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(MenuPick, FollowsTheLinkTable) {
    const PickCase& test = GetParam();
    LoadDocument(Lines(60, {{2,
                             "1\x0f"
                             "40 one"},
                            {3,
                             "2\x0f"
                             "45 two"},
                            {4,
                             "3\x0f"
                             "50"}}));
    ScriptExtendedKey(test.ScanCode);
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(test.TargetLine > 0 ? test.TargetLine : 1));
    EXPECT_EQ(ScriptBellCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuPick, ::testing::ValuesIn(PickCases),
                         [](const ::testing::TestParamInfo<PickCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST_F(MenuLinksTest, AltKeysWithoutLinksDoNothing) {
    LoadDocument(Lines(60));
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptExtendedKey(ScanCode::Alt1);
    ScriptExtendedKey(ScanCode::Alt0);
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(23));
    EXPECT_EQ(ScriptBellCount(), 0u);
}

// Alt-0: the page of the first link, after the page was moved away.
struct MainMenuCase {
    const char* Name;
    int LinkLine;
    const char* LinkLineText;
    int TopLine;  // 0: nothing happens
};

const MainMenuCase MainMenuCases[] = {
    {"LinkOnLineThree", 3,
     "Line 3 \x0f"
     "1",
     1},
    {"LinkInsideLineThirty", 30,
     "Line 30 \x0f"
     "1",
     23},
    {"LinkStartsLineThirty", 30,
     "\x0f"
     "1Line 30",
     22},
    {"LinkTwoLinesBeforeTheEnd", 58,
     "Line 58 \x0f"
     "1",
     51},
    {"LinkOnTheLineBeforeTheLast", 59,
     "Line 59 \x0f"
     "1",
     0},
    {"LinkOnTheLastLine", 60,
     "Line 60 \x0f"
     "1",
     0},
};

class MainMenu : public MenuLinksTest, public ::testing::WithParamInterface<MainMenuCase> {};

TEST_P(MainMenu, ShowsThePageOfTheFirstLink) {
    const MainMenuCase& test = GetParam();
    LoadDocument(Lines(60, {{test.LinkLine, test.LinkLineText}}));
    ScriptExtendedKey(ScanCode::End);  // lines 38..60
    ScriptExtendedKey(ScanCode::Alt0);
    RunKeys();
    EXPECT_EQ(TopRow(), ShowsLine(test.TopLine > 0 ? test.TopLine : 38));
}

INSTANTIATE_TEST_SUITE_P(Lines, MainMenu, ::testing::ValuesIn(MainMenuCases),
                         [](const ::testing::TestParamInfo<MainMenuCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST_F(MenuLinksTest, MainMenuPutsTheLinksLineOnRowNine) {
    LoadDocument(Lines(60, {{30,
                             "Line 30 \x0f"
                             "1"}}));
    ScriptExtendedKey(ScanCode::Alt0);
    RunKeys();
    EXPECT_EQ(RowText(9, 1, 8), "Line 30 ");
}

}  // namespace
