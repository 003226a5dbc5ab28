// Line drawing: tabs, over-long lines, link markers, style codes, rows past
// the end, the title row and the one-row scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/pc_model.h"
#include "tests/viewer_fixture.h"
#include "viewer/line_render.h"

namespace {

// Calls the drawing routines directly, without the key loop, and reads back characters, attributes
// and the ViewState fields. Prepare loads a text and sets up the view; a test then places DrawPos
// and BottomLine itself, because DrawLine takes its text position from the first and counts the
// second up by one per row. TextAttr is shared with the drawing code, which can start from it and
// leave it changed, so tests set it wherever the starting colour matters.
constexpr uint8_t Normal = 0x0F;  // the stored colours of a test document
constexpr uint8_t Highlight = 0x0E;
constexpr uint8_t Status = 0x70;

// Takes at most 80 characters: beyond that the unsigned subtraction wraps and the std::string
// constructor throws.
std::string Padded(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

class LineRenderTest : public ViewerTest {
  protected:
    ViewState View_;

    // May be called repeatedly in one test; each call loads a new text and sets up the same View_
    // again.
    void Prepare(const std::string& text, uint8_t rows = 25) {
        LoadDocument(text);
        Start(AdapterKind::Vga, rows);
        PrepareScreenAndDocument(View_);
    }
    void DrawFirstPage() {
        // With no rows counted yet, the first line is not taken for one past the end. Text
        // positions count from 1, so a document without a title starts at DrawPos 1.
        View_.BottomLine = 0;
        View_.DrawPos = View_.LineStart[1];
        DrawPage(View_);
    }
};

struct PageCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Rows;  // rows 2.. as drawn; the remaining rows are blank
};

TEST_F(LineRenderTest, PageRowsFromTheText) {
    const std::string digits85 =
        "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345";
    // A TAB writes eight blanks, cut off at column 80, and does not align to tab stops: in "a\tb"
    // it fills columns 2 to 9 and b lands on column 10. In the 85-byte case LineCount is 3, but
    // the long line uses up two counts, so L2 is drawn at BottomLine 2 and L3 is already past the
    // end at 3.
    const PageCase cases[] = {
        {"80 bytes fill the row",
         std::string(80, 'a') + "\rnext\r",
         {std::string(80, 'a'), "next"}},
        // Byte 81 is stepped over, bytes 82..85 make a row that counts as a
        // line, so the last line falls to the past-the-end test.
        {"85 bytes",
         digits85 + "\rL2\rL3\r",
         {digits85.substr(0, 80), digits85.substr(81), "L2", ""}},
        {"TAB at column 73 ends at 80",
         std::string(72, 'a') + "\t\rnext\r",
         {std::string(72, 'a') + "        ", "next"}},
        // The byte after the TAB is stepped over as after an over-long line;
        // the extra row pushes the last line past the end.
        {"TAB at column 76 ends the row",
         std::string(75, 'a') + "\tXY\rnext\r",
         {std::string(75, 'a') + "     ", "Y", ""}},
        {"TAB in the middle", "a\tb\r", {"a        b"}},
        {"link marker takes no cell",
         "see \x0f"
         "12 here\r",
         {"see  here"}},
        {"style code after SI: the digits show",
         "a\x0f\x03"
         "12b\r",
         {"a12b"}},
        {"marker at the line end",
         "go\x0f"
         "7\rnext\r",
         {"go", "next"}},
        {"style codes take no cell",
         "\x03"
         "a\x04"
         "b\x06"
         "c\x05"
         "d\x10"
         "e\x11"
         "f\r",
         {"abcdef"}},
        {"other control bytes are glyphs", "\x01\x0a\x1b\x07\r", {"\x01\x0a\x1b\x07"}},
        {"last text byte is never drawn", "one\rtwo", {"one", "tw"}},
        {"short document leaves blank rows", "one\rtwo\r", {"one", "two"}},
    };
    for (const PageCase& c : cases) {
        Prepare(c.Text);
        DrawFirstPage();
        for (uint8_t row = 2; row <= 24; ++row) {
            size_t index = row - 2u;
            std::string expected = index < c.Rows.size() ? c.Rows[index] : "";
            EXPECT_EQ(RowText(row), Padded(expected)) << c.Name << ", row " << int(row);
        }
        // BottomLine counts rows drawn, blank ones included, so it reaches 23 even for a document
        // of one line.
        EXPECT_EQ(View_.BottomLine, 23) << c.Name;
    }
}

TEST_F(LineRenderTest, HighlightCarriesAcrossRowsOfOnePage) {
    Prepare(
        "x\x03"
        "hi\rlo\x04"
        "n\rplain\r");
    DrawFirstPage();
    EXPECT_EQ(AttrAt(1, 2), Normal);
    // Code 0x03 switches to the highlight after the x, and nothing resets it at the line end, so
    // the next row begins highlighted until its 0x04.
    EXPECT_TRUE(RowHasAttr(2, 2, 80, Highlight)) << "the fill after a highlight is highlighted";
    EXPECT_TRUE(RowHasAttr(3, 1, 2, Highlight));
    EXPECT_TRUE(RowHasAttr(3, 3, 80, Normal));
    EXPECT_TRUE(RowHasAttr(4, 1, 80, Normal));
    EXPECT_EQ(TextAttr, Normal);

    // Row 2 always starts from the normal attribute; other rows from the
    // attribute the last drawing left.
    TextAttr = Highlight;
    View_.DrawPos = View_.LineStart[2];
    View_.BottomLine = 0;
    DrawLine(View_, 2);
    EXPECT_TRUE(RowHasAttr(2, 1, 2, Normal));
    TextAttr = Highlight;
    View_.DrawPos = View_.LineStart[3];
    DrawLine(View_, 7);
    EXPECT_TRUE(RowHasAttr(7, 1, 80, Highlight));
}

TEST_F(LineRenderTest, DrawLineKeepsItsWorkFieldsAsTheCallersExpect) {
    struct {
        const char* Name;
        std::string Text;
        uint8_t LastKey;   // after drawing line 1
        // Position of the next line's first byte: in "ab\rc\r" the CR is byte 3, so DrawPos ends
        // at 4. After 81 bytes it stops at 82, the CR itself, because byte 81 is skipped.
        uint16_t DrawPos;  // after drawing line 1
    } const cases[] = {
        {"the CR is never the last key", "ab\rc\r", 'b', 4},
        {"nor the digits of a marker",
         "a\x0f"
         "12\rc\r",
         0x0f, 6},
        {"a style code is", "a\x04\rc\r", 0x04, 4},
        {"an ESC byte is", "a\x1b\rc\r", 0x1b, 4},
        {"an empty line examines nothing", "\rc\r", 0x55, 2},
        {"over-long line steps over byte 81", std::string(81, 'q') + "\r", 'q', 82},
    };
    for (const auto& c : cases) {
        Prepare(c.Text);
        // A value found in none of the texts, so it survives only if DrawLine stores no key at
        // all.
        View_.LastKey = 0x55;
        View_.DrawPos = View_.LineStart[1];
        View_.BottomLine = 0;
        DrawLine(View_, 5);
        EXPECT_EQ(View_.LastKey, c.LastKey) << c.Name;
        EXPECT_EQ(View_.DrawPos, c.DrawPos) << c.Name;
        EXPECT_EQ(View_.BottomLine, 1) << c.Name;
    }
}

TEST_F(LineRenderTest, RowPastTheEndIsBlankUnlessUpDrawsIt) {
    Prepare("one\rtwo\r");
    TextAttr = Highlight;
    View_.BottomLine = 2;  // = LineCount: the next row lies past the end
    View_.DrawPos = View_.LineStart[1];
    View_.LastKey = 'x';
    DrawLine(View_, 9);
    EXPECT_EQ(RowText(9), Padded(""));
    EXPECT_TRUE(RowHasAttr(9, 1, 80, Highlight)) << "blank in the current attribute";
    EXPECT_EQ(View_.DrawPos, 1) << "DrawPos stays";
    EXPECT_EQ(View_.BottomLine, 3);

    View_.LastKey = 0x48;
    // The first call raised BottomLine to 3. Setting it back to 2 repeats the past-the-end
    // condition, so LastKey is what lets the line be drawn.
    View_.BottomLine = 2;
    DrawLine(View_, 2);
    EXPECT_EQ(RowText(2), Padded("one"));
}

TEST_F(LineRenderTest, TabNearTheEndWritesNothingBeyondColumn80) {
    Prepare(std::string(77, 'a') + "\tb\r");
    // Row 3 follows row 2 directly in text-mode memory. Eight blanks from column 78 would run five
    // cells past column 80 and overwrite this mark.
    WriteAt(1, 3, 0x4F, "MARK");
    View_.DrawPos = 1;
    View_.BottomLine = 0;
    DrawLine(View_, 2);
    EXPECT_EQ(RowText(2), std::string(77, 'a') + "   ");
    EXPECT_EQ(RowText(3, 1, 4), "MARK");
}

TEST_F(LineRenderTest, DamagedDrawPositionsReadNothingOutsideTheText) {
    // SI and digits at the very end, digits in the padding after the text.
    Prepare(
        "a\x0f"
        "12");
    // Index 4 is the first byte after the four text bytes. With digits from there to the end of
    // the buffer, a digit scan that stops only at a non-digit would leave the text.
    for (size_t i = 4; i < TextCapacity; ++i) {
        TheDocumentBlock.TextBuffer[i] = '3';
    }
    View_.DrawPos = 1;
    View_.BottomLine = 0;
    DrawLine(View_, 2);
    EXPECT_EQ(RowText(2), Padded("a"));

    // A position before the text draws an empty row.
    View_.DrawPos = 0;
    // Reset so that the empty row results from the position and not from the past-the-end rule.
    View_.BottomLine = 0;
    DrawLine(View_, 3);
    EXPECT_EQ(RowText(3), Padded(""));
}

struct TitleCase {
    const char* Name;
    std::string Text;
    std::string Row;
};

TEST_F(LineRenderTest, TitleRowInTheStatusAttribute) {
    const std::string long85(85, 't');
    // The first byte of the text is not part of the title. A long title stops at column 79 and
    // leaves column 80 blank, and style codes and markers take a cell here, unlike in document
    // lines.
    const TitleCase cases[] = {
        {"plain title", "#Title here\rbody\r", "Title here"},
        {"empty title", "#\rbody\r", ""},
        {"85 columns", "f" + long85 + "\rbody\r", std::string(79, 't') + " "},
        {"tab", "pa\tb\r", "a        b"},
        {"codes shown as glyphs",
         "#\x03"
         "x\x0f"
         "1\x04\r",
         "\x03x\x0f"
         "1\x04"},
    };
    for (const TitleCase& c : cases) {
        Prepare(c.Text);
        // Differs from the status attribute, so the later check shows that drawing the title
        // leaves the caller's TextAttr as it was.
        TextAttr = 0x1E;
        View_.LastKey = 0x33;
        DrawTitleRow(View_);
        EXPECT_EQ(RowText(1), Padded(c.Row)) << c.Name;
        EXPECT_TRUE(RowHasAttr(1, 1, 80, Status)) << c.Name;
        EXPECT_EQ(TextAttr, 0x1E) << c.Name;
        EXPECT_EQ(View_.LastKey, 0x33) << c.Name;
        // Prepare has not drawn the page, so row 2 is still blank at this point.
        EXPECT_EQ(RowText(2, 1, 4), "    ") << c.Name << ": nothing spills onto row 2";
    }
}

TEST_F(LineRenderTest, ScrollMovesOnlyTheDocumentRows) {
    // Forty lines fill all 23 document rows, so each moved row can be told from a blank one.
    Prepare(NumberedLines(40));
    WriteAt(1, 1, Status, "title");
    WriteAt(1, 25, Status, "status");
    DrawFirstPage();
    // Differs from the page's own attribute, which shows that the freed row is filled with the
    // current TextAttr.
    TextAttr = 0x1E;
    ScrollRows(0);
    EXPECT_EQ(RowText(2), Padded("Line 2"));
    EXPECT_EQ(RowText(23), Padded("Line 23"));
    EXPECT_EQ(RowText(24), Padded(""));
    EXPECT_TRUE(RowHasAttr(24, 1, 80, 0x1E));
    EXPECT_EQ(RowText(1, 1, 5), "title");
    EXPECT_EQ(RowText(25, 1, 6), "status");
    EXPECT_EQ(PcModelCursorColumn0(), 0);
    EXPECT_EQ(PcModelCursorRow0(), 0);

    ScrollRows(1);
    EXPECT_EQ(RowText(2), Padded(""));
    EXPECT_EQ(RowText(3), Padded("Line 2"));
    EXPECT_EQ(RowText(24), Padded("Line 23"));
    EXPECT_EQ(RowText(25, 1, 6), "status");
}

}  // namespace
