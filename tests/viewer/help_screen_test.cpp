// The help screen through the whole program: the box and its texts in both
// variants, the attributes on colour and monochrome screens, the shadow, the
// keys it consumes and the page it gives back.
#include <string>

#include "tests/viewer_fixture.h"

namespace {

// Runs the whole program into its help box, compares the box cell by cell, then closes it and
// checks that the page is back. The expected box is built from text tables into two parallel maps
// of 50 columns, one for characters and one for headings, and the checks read the screen back
// through the fixture's helpers. Keys have to be scripted before Run, which ends once they are
// used up. Tests that run twice copy the rows they need before Start begins the second run.
constexpr uint8_t StatusRow = 25;
constexpr uint8_t BoxLeft = 15;
constexpr uint8_t BoxWidth = 50;

struct BoxText {
    // Column and Row are screen positions counted from 1, not offsets within the box.
    uint8_t Column;
    uint8_t Row;
    bool Heading;
    const char* Text;
};

const BoxText CommonTexts[] = {
    {36, 4, true, "- Help -"},
    {19, 5, true, "This program was created with Tavmor v4.9"},
    {22, 6, true, "docreader - a document reader for text mode"},
    {20, 10, false, "<F>ind  : find text within the document"},
    {20, 12, false, "<R>epeat: repeat last find operation"},
    {19, 19, false, "Colors: run program with parameter of 0..18"},
    {31, 20, false, "for different colors"},
    {26, 22, true, "- Press any key to exit help -"},
};

const BoxText LinkTexts[] = {
    {20, 14, false, "Alt-0   : move to main menu"},
    {20, 16, false, "Alt-1 .. Alt-9 : move directly to main"},
    {37, 17, false, "menu picks"},
};

// Row 17 stays blank in this variant, so a left-over "menu picks" from the link variant would fail
// the comparison.
const BoxText NoLinkTexts[] = {
    {20, 14, false, "Home    : go to start of document"},
    {20, 16, false, "End     : go to end of document"},
};

// What rows 3..22 of the box should show, and which cells are headings.
struct ExpectedBox {
    // Indexed directly by screen row, hence 23 strings for rows up to 22; entries 0 to 2 stay
    // empty.
    std::string Rows[23];
    std::string Heading[23];

    ExpectedBox() {
        for (int row = 3; row <= 22; ++row) {
            Rows[row] = std::string(BoxWidth, ' ');
            Heading[row] = std::string(BoxWidth, ' ');
        }
    }
    void Put(const BoxText& text) {
        const std::string chars = text.Text;
        // Turns the screen column into an offset in the row. The "docreader" text starts at column
        // 22, offset 7, and its 43 characters end exactly at offset 49, the box's last column 64.
        // A longer text would make the string grow past 50 and the row would no longer match.
        Rows[text.Row].replace(text.Column - BoxLeft, chars.size(), chars);
        if (text.Heading) {
            // Marks the whole length of the heading, so the spaces between its words are expected
            // in the heading attribute too.
            Heading[text.Row].replace(text.Column - BoxLeft, chars.size(),
                                      std::string(chars.size(), 'h'));
        }
    }
};

class HelpScreenTest : public ViewerTest {
  protected:
    // F1 and nothing after it: the run ends while the help waits for a key.
    void RunIntoHelp() {
        ScriptExtendedKey(ScanCode::F1);
        // A failed assertion leaves only this function; the calling test still goes on to its own
        // checks.
        ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp);
    }
    static void ExpectBox(const ExpectedBox& box, uint8_t boxAttr, uint8_t headingAttr) {
        for (uint8_t row = 3; row <= 22; ++row) {
            // The row is cast to int because a uint8_t would be streamed as a character.
            EXPECT_EQ(RowText(row, BoxLeft, BoxWidth), box.Rows[row]) << "row " << int(row);
            for (uint8_t i = 0; i < BoxWidth; ++i) {
                const uint8_t expected = box.Heading[row][i] == 'h' ? headingAttr : boxAttr;
                EXPECT_EQ(AttrAt(BoxLeft + i, row), expected)
                    << "row " << int(row) << " column " << int(BoxLeft + i);
            }
        }
    }
    // The shadow is the box moved one column left and one row down: column 14 on rows 4 to 23, and
    // row 23 from column 14 to 63. The two last checks pin its ends, as neither the cell beside
    // the box's top row nor the one below its last column belongs to it.
    static void ExpectShadow() {
        for (uint8_t row = 4; row <= 23; ++row) {
            EXPECT_EQ(ScreenChar(14, row), 178) << "row " << int(row);
            EXPECT_EQ(AttrAt(14, row), 0x70) << "row " << int(row);
        }
        for (uint8_t column = 14; column <= 63; ++column) {
            EXPECT_EQ(ScreenChar(column, 23), 178) << "column " << int(column);
            EXPECT_EQ(AttrAt(column, 23), 0x70) << "column " << int(column);
        }
        EXPECT_NE(ScreenChar(14, 3), 178);
        EXPECT_NE(ScreenChar(64, 23), 178);
    }
};

struct VariantCase {
    const char* Name;
    const char* Text;
    bool Links;
    const char* PrintLine;
};

const VariantCase VariantCases[] = {
    {"FileAllowedWithLinks",
     "fTitle\rMenu 1\x0f"
     "2\rtarget\r",
     true, "<P>rint : to send text to printer OR file"},
    {"PrinterOnlyWithoutLinks", "pTitle\rplain text\r", false, "<P>rint : to send text to printer"},
    {"NoPrintingStillShowsThePrintLine", "plain text\r", false,
     "<P>rint : to send text to printer"},
};

class HelpVariant : public HelpScreenTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(HelpVariant, ShowsEveryTextAtItsPlace) {
    const VariantCase& test = GetParam();
    LoadDocument(test.Text);
    RunIntoHelp();

    ExpectedBox box;
    for (const BoxText& text : CommonTexts) {
        box.Put(text);
    }
    if (test.Links) {
        for (const BoxText& text : LinkTexts) {
            box.Put(text);
        }
    } else {
        for (const BoxText& text : NoLinkTexts) {
            box.Put(text);
        }
    }
    // The print line is the one text that differs per case within a variant, so it comes from the
    // case and not from a table.
    box.Put({20, 8, false, test.PrintLine});
    ExpectBox(box, 0x1F, 0x1E);
    ExpectShadow();
}

INSTANTIATE_TEST_SUITE_P(Documents, HelpVariant, ::testing::ValuesIn(VariantCases),
                         [](const ::testing::TestParamInfo<VariantCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so Name must follow that.
                             return std::string(param.param.Name);
                         });

TEST_F(HelpScreenTest, MonochromeUsesBlackBackground) {
    Start(AdapterKind::Monochrome);
    LoadDocument("plain text\r");
    RunIntoHelp();
    ExpectedBox box;
    for (const BoxText& text : CommonTexts) {
        box.Put(text);
    }
    for (const BoxText& text : NoLinkTexts) {
        box.Put(text);
    }
    box.Put({20, 8, false, "<P>rint : to send text to printer"});
    // Only the background half of the attribute changes against the colour screen: 0x1F becomes
    // 0x0F and 0x1E becomes 0x0E.
    ExpectBox(box, 0x0F, 0x0E);
    ExpectShadow();
}

TEST_F(HelpScreenTest, TitleAndStatusRowsAreLeftAlone) {
    LoadDocument("fTitle\r" + NumberedLines(60));
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptExtendedKey(ScanCode::F1);
    // This key closes the help, so the reference rows come from a screen without the box, while
    // the second run stops with the box still open.
    ScriptExtendedKey(ScanCode::Down);
    ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp);
    const std::string title = RowText(1);
    const std::string status = RowText(StatusRow);

    Start();
    ScriptExtendedKey(ScanCode::PgDn);
    RunIntoHelp();
    EXPECT_EQ(RowText(1), title);
    EXPECT_EQ(RowText(StatusRow), status);
}

struct EndingCase {
    const char* Name;
    // Called by the test after it has scripted F1, so these keys queue up behind it; building the
    // table scripts nothing.
    void (*Keys)();
};

const EndingCase EndingCases[] = {
    {"PlainKey", [] { ScriptKey('x'); }},
    {"ArrowKey", [] { ScriptExtendedKey(ScanCode::Down); }},
    {"FunctionKey", [] { ScriptExtendedKey(ScanCode::F1); }},
    {"EscKey", [] { ScriptKey(27); }},
    {"KeysTypedAhead",
     [] {
         // If the help took only the first of these keys, a later Down would reach the viewer and
         // move the page.
         ScriptBeginTypeAhead();
         ScriptExtendedKey(ScanCode::PgDn);
         ScriptExtendedKey(ScanCode::Down);
         ScriptKey('p');
         ScriptExtendedKey(ScanCode::Down);
         ScriptKey(27);
         ScriptEndTypeAhead();
     }},
};

class HelpEnding : public HelpScreenTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(HelpEnding, ConsumesTheKeysAndRestoresThePage) {
    LoadDocument("pTitle\r" + NumberedLines(60));
    ScriptExtendedKey(ScanCode::PgDn);
    ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp);
    std::string page[25];
    for (uint8_t row = 1; row <= StatusRow; ++row) {
        page[row - 1] = RowText(row);
    }

    Start();
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptExtendedKey(ScanCode::F1);
    GetParam().Keys();
    // The keys after F1 end the help and go nowhere else: the run ends at the
    // viewer's next key read with the page of before.
    ASSERT_EQ(Run().End, ScriptEnd::KeysUsedUp);
    EXPECT_EQ(ScriptKeysLeft(), 0u);
    for (uint8_t row = 1; row <= StatusRow; ++row) {
        EXPECT_EQ(RowText(row), page[row - 1]) << "row " << int(row);
    }
    // RowText compares characters only. Row 10 crosses the box, so its attribute shows that the
    // colours came back as well.
    EXPECT_TRUE(RowHasAttr(10, 1, 80, 0x0F));
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpEnding, ::testing::ValuesIn(EndingCases),
                         [](const ::testing::TestParamInfo<EndingCase>& param) {
                             return std::string(param.param.Name);
                         });

}  // namespace
