// One link marker, four readers: the line drawer, find's highlight, the file
// job and the link jump each pass over a marker's SI and digits, through the
// same digit scan but each to its own limit. A table of texts pins what each
// of them makes of the same marker.
#include <limits.h>
#include <unistd.h>

#include <string>

#include "tests/output_test_support.h"
#include "tests/viewer_fixture.h"

namespace {

constexpr uint8_t ColourHighlight = 0x1A;

struct MarkerCase {
    const char* Name;
    // The marker's line; lines "L2".."L30" follow it, unless it is the last.
    std::string Line;
    bool LastLine;
    // The first cells of the line's row as drawn (nullptr: not on the page).
    const char* Drawn;
    // A find and the column where its match is highlighted on the row.
    const char* FindText;
    uint8_t MatchColumn;
    // The line as a file job with style characters gets it.
    std::string FileLine;
    // The line Alt-1 leads to; 0 for "Invalid line number".
    int JumpLine;
};

const MarkerCase MarkerCases[] = {
    // SI and its digits take no cell; the digits name the line.
    {"PlainMarker",
     "a\x0f"
     "3b",
     false, "ab  ", "b", 2, "ab", 3},
    // A style code right after the SI ends the digits: the screen shows them
    // after the code, the file keeps the code and drops them, and the jump
    // finds no number.
    {"StyleCodeAfterTheSi",
     "a\x0f\x06"
     "3b",
     false, "a3b ", "b", 3,
     "a\x06"
     "b",
     0},
    // A match that starts among the digits is written where the marker
    // stands: only the digits before the match count as hidden.
    {"MatchAmongTheDigits",
     "a\x0f"
     "13b",
     false, "ab  ", "3b", 2, "ab", 13},
    // At the text's end the digits stop with the text, whatever the buffer
    // holds after it.
    {"DigitsEndWithTheText",
     "a\x0f"
     "2",
     true, nullptr, "a", 1, "a", 2},
};

std::string Body(const MarkerCase& c) {
    std::string lines;
    for (int i = 2; i <= 30; ++i) {
        lines += "L" + std::to_string(i) + "\r";
    }
    return c.LastLine ? "L1\r" + lines + c.Line : c.Line + "\r" + lines;
}

class LinkMarkerTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        char here[PATH_MAX];
        SavedFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        ASSERT_EQ(chdir(Folder_.Path("").c_str()), 0);
    }
    void TearDown() override {
        if (chdir(SavedFolder_.c_str()) != 0) {
        }
        ViewerTest::TearDown();
    }

    // The document with a header that offers files, and a digit planted
    // right after the text's end.
    void Load(const MarkerCase& c) {
        const std::string text = "fT\r" + Body(c);
        LoadDocument(text);
        TheDocumentBlock.TextBuffer[text.size()] = '5';
        Start();
    }
    void RunKeys() { ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp); }

    ScratchFolder Folder_;
    std::string SavedFolder_;
};

TEST_F(LinkMarkerTest, EachReaderOfAMarkerStopsWhereItShould) {
    for (const MarkerCase& c : MarkerCases) {
        SCOPED_TRACE(c.Name);
        const uint8_t row = c.LastLine ? 24 : 2;

        if (c.Drawn != nullptr) {
            Load(c);
            RunKeys();
            EXPECT_EQ(RowText(row, 1, 4), c.Drawn);
        }

        Load(c);
        ScriptKey('f');
        ScriptText(c.FindText);
        ScriptKey(13);
        RunKeys();
        const uint8_t matchRow = c.LastLine ? 12 : 2;
        const uint8_t width = static_cast<uint8_t>(std::string(c.FindText).size());
        EXPECT_EQ(RowText(matchRow, c.MatchColumn, width), c.FindText);
        EXPECT_TRUE(RowHasAttr(matchRow, c.MatchColumn,
                               static_cast<uint8_t>(c.MatchColumn + width - 1), ColourHighlight));
        if (c.MatchColumn > 1) {
            EXPECT_NE(AttrAt(c.MatchColumn - 1, matchRow), ColourHighlight);
        }

        Load(c);
        unlink("out.txt");
        ScriptText("PFWYout.txt\r");
        RunKeys();
        const std::string file = ReadWholeFile("out.txt");
        if (c.LastLine) {
            ASSERT_GE(file.size(), c.FileLine.size());
            EXPECT_EQ(file.substr(file.size() - c.FileLine.size()), c.FileLine);
        } else {
            EXPECT_EQ(file.substr(0, c.FileLine.size() + 2), c.FileLine + "\r\n");
        }

        Load(c);
        ScriptExtendedKey(ScanCode::Alt1);
        RunKeys();
        if (c.JumpLine == 0) {
            EXPECT_EQ(ScriptBellCount(), 1u);
            EXPECT_EQ(RowText(2, 1, 3), c.LastLine ? "L1 " : std::string(c.Drawn, 3));
        } else {
            EXPECT_EQ(ScriptBellCount(), 0u);
            EXPECT_EQ(RowText(2, 1, 4), ("L" + std::to_string(c.JumpLine) + "   ").substr(0, 4));
        }
    }
}

}  // namespace
