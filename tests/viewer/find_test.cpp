// Find and repeat-find through the whole program: the prompt, the search for
// the first match, the page placed around it, the highlight's cells, the
// messages, and the gate of R.
#include <string>

#include "console/field_editor.h"
#include "tests/video_store_log.h"
#include "tests/viewer_fixture.h"
#include "viewer/find.h"

namespace {

constexpr uint8_t StatusRow = 25;
constexpr uint8_t ColourHighlight = 0x1A;

int SearchingShown() {
    return CountStores(1, StatusRow, 0x1F, "Searching . . . ");
}

int NotFoundShown() {
    return CountStores(1, StatusRow, 0xF0, "    NOT FOUND   ");
}

class FindTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        PcModelSetLogging(true);
    }
    void StartMonochrome() {
        Start(AdapterKind::Monochrome);
        PcModelSetLogging(true);
    }
    static void Find(const char* text) {
        ScriptKey('f');
        ScriptText(text);
        ScriptKey(13);
    }
    // Runs the program until its keys are used up.
    void RunKeys() { ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp); }
    // The row and column hold `cells` in the highlight, and the cells on
    // either side of them are not in it.
    static void ExpectHighlight(uint8_t row, uint8_t column, const std::string& cells,
                                uint8_t attribute = ColourHighlight) {
        const uint8_t last = static_cast<uint8_t>(column + cells.size() - 1);
        EXPECT_EQ(RowText(row, column, static_cast<uint8_t>(cells.size())), cells);
        EXPECT_TRUE(RowHasAttr(row, column, last, attribute)) << "row " << int(row);
        if (column > 1) {
            EXPECT_NE(AttrAt(column - 1, row), attribute) << "left of the match";
        }
        if (last < 80) {
            EXPECT_NE(AttrAt(last + 1, row), attribute) << "right of the match";
        }
    }
};

struct HighlightCase {
    const char* Name;
    const char* Text;
    const char* FindText;
    uint8_t Row;
    uint8_t Column;
    const char* Cells;
};

const HighlightCase HighlightCases[] = {
    {"UpperCaseText", "xx ABC yy\r", "abc", 2, 4, "ABC"},
    {"MixedCaseBothWays", "xx aBc yy\r", "AbC", 2, 4, "aBc"},
    {"StyleCodeInsideTheMatch",
     "see A\x10"
     "BC\x11 now\r",
     "abc", 2, 5, "ABC"},
    {"FirstCharacterOfTheBody", "#Title\rabc first\r", "abc", 2, 1, "abc"},
    {"SingleCharacterAtALineStart", "ab\rcd\r", "c", 3, 1, "c"},
    {"RetriedAfterABrokenPartialMatch", "xAAB\r", "ab", 2, 3, "AB"},
    {"LongerPartialMatchRetried", "AAAB\r", "aab", 2, 2, "AAB"},
    {"TabBeforeTheMatchIsEightColumns", "\tab\r", "ab", 2, 9, "ab"},
    {"TildeAndDigitTakeTheirColumns", "~1 xyz\r", "xyz", 2, 4, "xyz"},
    {"LinkMarkerBeforeTakesNone",
     "go\x0f"
     "12 here\r",
     "here", 2, 4, "here"},
    {"StyleCodesBeforeTakeNone",
     "\x03"
     "a\x04"
     " find\r",
     "find", 2, 3, "find"},
    {"LinkMarkerStyleCodeThenDrawnDigits",
     "x\x0f\x03"
     "12 abc\r",
     "abc", 2, 5, "abc"},
    // The hidden digits are written where the marker stands.
    {"DigitsOfAHiddenLinkAreWritten",
     "Menu\x0f"
     "12\r",
     "12", 2, 5, "12"},
    {"MatchStartsAmongTheHiddenDigits",
     "Menu\x0f"
     "123 x\r",
     "23", 2, 5, "23"},
    {"NotAcrossALineEnd", "ab\rc abc\r", "abc", 3, 3, "abc"},
};

class FindHighlight : public FindTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(FindHighlight, WritesTheMatchAtItsColumn) {
    const HighlightCase& test = GetParam();
    LoadDocument(test.Text);
    Find(test.FindText);
    RunKeys();
    ExpectHighlight(test.Row, test.Column, test.Cells);
    EXPECT_EQ(SearchingShown(), 1);
    EXPECT_EQ(NotFoundShown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Matches, FindHighlight, ::testing::ValuesIn(HighlightCases),
                         [](const ::testing::TestParamInfo<HighlightCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST_F(FindTest, PromptAndFieldOnTheStatusRow) {
    LoadDocument(NumberedLines(5));
    ScriptKey('f');
    ScriptText("ab");
    RunKeys();
    EXPECT_EQ(CountStores(1, StatusRow, 0x1E, "Find: "), 1);
    EXPECT_EQ(RowText(StatusRow, 1, 8), "Find: ab");
    EXPECT_TRUE(RowHasAttr(StatusRow, 7, 34, 0x1F));
    // The rest of the status row stays as it was.
    EXPECT_EQ(AttrAt(35, StatusRow), 0x70);
    EXPECT_EQ(RowText(StatusRow, 36, 10), "F1: Help, ");
    EXPECT_EQ(PcModelCursorColumn0() + 1, 9);
    EXPECT_TRUE(PcModelCursorVisible());
}

TEST_F(FindTest, StatusRowAndCursorAfterTheSearch) {
    LoadDocument(NumberedLines(5));
    Find("line 3");
    RunKeys();
    EXPECT_EQ(RowText(StatusRow, 1, 7), " End   ");
    EXPECT_EQ(RowText(StatusRow, 18, 18), "<F>ind, <R>epeat, ");
    EXPECT_EQ(RowText(StatusRow, 76, 5), "  23 ");
    EXPECT_FALSE(PcModelCursorVisible());
    ExpectHighlight(4, 1, "Line 3");
}

struct PlacementCase {
    int MatchLine;
    uint8_t TopLine;
    uint8_t MatchRow;
    const char* Position;
};

class FindPlacement : public FindTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(FindPlacement, PutsTheMatchOnItsRow) {
    const PlacementCase& test = GetParam();
    LoadDocument(NumberedLines(60));
    const std::string line = "Line " + std::to_string(test.MatchLine);
    Find(line.c_str());
    RunKeys();
    EXPECT_EQ(RowText(2, 1, 8), ("Line " + std::to_string(test.TopLine) + "   ").substr(0, 8));
    ExpectHighlight(test.MatchRow, 1, line);
    EXPECT_EQ(RowText(StatusRow, 1, 7) + RowText(StatusRow, 76, 5), test.Position);
}

INSTANTIATE_TEST_SUITE_P(Lines, FindPlacement,
                         ::testing::Values(PlacementCase{5, 1, 6, " More..  23 "},
                                           PlacementCase{11, 1, 12, " More..  23 "},
                                           PlacementCase{12, 2, 12, " More..  24 "},
                                           PlacementCase{40, 30, 12, " More..  52 "},
                                           PlacementCase{60, 50, 12, " End     72 "}));

TEST_F(FindTest, MonochromeHighlightIsBlackOnGrey) {
    StartMonochrome();
    LoadDocument("xx ABC yy\r");
    Find("abc");
    RunKeys();
    ExpectHighlight(2, 4, "ABC", 0x70);
}

TEST_F(FindTest, HighlightStopsAtColumn80) {
    // 78 columns, then "abcd": a and b on columns 79 and 80; the line drawer
    // steps over c and shows d on the next row, which the highlight leaves.
    LoadDocument(std::string(78, 'x') + "abcd\r" + "next\r");
    Find("abcd");
    RunKeys();
    EXPECT_EQ(RowText(2, 79, 2), "ab");
    EXPECT_TRUE(RowHasAttr(2, 79, 80, ColourHighlight));
    EXPECT_EQ(RowText(3, 1, 2), "d ");
    EXPECT_TRUE(RowHasAttr(3, 1, 2, 0x0F));
}

TEST_F(FindTest, NoMatchShowsNotFoundAndKeepsThePage) {
    LoadDocument(NumberedLines(60));
    ScriptExtendedKey(ScanCode::PgDn);
    Find("nowhere");
    RunKeys();
    EXPECT_EQ(SearchingShown(), 1);
    EXPECT_EQ(NotFoundShown(), 1);
    EXPECT_GE(ScriptClock(), 2000u);
    EXPECT_EQ(RowText(2, 1, 8), "Line 23 ");
    EXPECT_EQ(RowText(StatusRow, 1, 7), " More..");
}

TEST_F(FindTest, EmptyTextOrEscSearchesNothing) {
    LoadDocument("abc\r");
    ScriptKey('f');
    ScriptKey(13);  // an empty text accepted
    ScriptKey('f');
    ScriptText("abc");
    ScriptKey(27);
    ScriptKey('r');
    RunKeys();
    EXPECT_EQ(SearchingShown(), 0);
    EXPECT_EQ(FindText.Length, 0);
}

TEST_F(FindTest, RepeatFindsTheNextMatch) {
    LoadDocument("ab ab\rxx ab\r");
    Find("ab");
    ScriptKey('r');
    RunKeys();
    ExpectHighlight(2, 4, "ab");
    EXPECT_NE(AttrAt(1, 2), ColourHighlight);

    Start();
    PcModelSetLogging(true);
    Find("ab");
    ScriptText("rr");
    RunKeys();
    ExpectHighlight(3, 4, "ab");

    // Past the last match: not found, and again, since LastFindPos stays.
    Start();
    PcModelSetLogging(true);
    Find("ab");
    ScriptText("rrrr");
    RunKeys();
    EXPECT_EQ(NotFoundShown(), 2);
    ExpectHighlight(3, 4, "ab");

    // A one-character match ends where it starts: R goes on past it.
    LoadDocument("xaxa\r");
    Start();
    PcModelSetLogging(true);
    Find("a");
    ScriptKey('r');
    RunKeys();
    ExpectHighlight(2, 4, "a");
}

TEST_F(FindTest, NewFindStartsAtTheBodyAgain) {
    LoadDocument("ab ab\r");
    Find("ab");
    ScriptKey('r');
    Find("ab");
    RunKeys();
    ExpectHighlight(2, 1, "ab");
}

TEST_F(FindTest, RepeatBeforeAnySuccessStartsAtTheBody) {
    // The header holds the text; the body does not. R after the failed F
    // searches the body again and never the header.
    LoadDocument("#abc title\rbody\r");
    Find("abc");
    ScriptKey('r');
    RunKeys();
    EXPECT_EQ(SearchingShown(), 2);
    EXPECT_EQ(NotFoundShown(), 2);
}

TEST_F(FindTest, RepeatAfterAFailedFindSearchesAgain) {
    LoadDocument("ab cd ab\r");
    Find("ab");
    Find("zz");
    ScriptKey('r');  // "zz" again, after the first "ab"
    RunKeys();
    EXPECT_EQ(NotFoundShown(), 2);
    EXPECT_EQ(SearchingShown(), 3);
}

TEST_F(FindTest, RepeatIsGatedByTheLastFieldEdit) {
    LoadDocument("ab ab ab\r");
    Find("ab");
    ScriptKey('f');
    ScriptKey(27);   // the find prompt left with Esc
    ScriptKey('r');  // nothing
    ScriptKey('f');
    ScriptKey(13);   // the kept text accepted again: a new search
    ScriptKey('r');  // works again
    RunKeys();
    EXPECT_EQ(SearchingShown(), 3);
    ExpectHighlight(2, 4, "ab");
}

TEST_F(FindTest, RepeatAfterEscInThePrintDialogsFileName) {
    LoadDocument("fTitle\rab ab ab\r");
    Find("ab");
    ScriptText("pfwy");  // to a file, the whole text, style codes: yes
    ScriptKey(27);       // the file-name prompt left with Esc
    ScriptKey('r');      // nothing
    RunKeys();
    EXPECT_EQ(SearchingShown(), 1);
    EXPECT_EQ(EditorResult, 0);
    ExpectHighlight(2, 1, "ab");
}

}  // namespace
