// Start-up and shut-down: adapter class, blink, the colour triple from the
// block or a scheme, the command-line number and its error, the first screen
// and the cleared screen after Esc.
#include <string>
#include <vector>

#include "platform/host/pc_model.h"
#include "tests/viewer_fixture.h"

namespace {

// ApplyColourScheme is called directly, with no document or program run, and answers through the
// three global attributes. Numbers 18, 19 and 255 expect one triple, 6Eh/6Fh/40h, so a number past
// the end of the chain still gives a complete set of colours. The command line is stricter: there
// 19 is refused.
TEST(ColourSchemeTest, EverySchemeOfTheChain) {
    struct {
        uint8_t Scheme, Normal, Highlight, Status;
    } const schemes[] = {
        {0, 0x07, 0x0E, 0x70},  {1, 0x07, 0x0C, 0x80},  {2, 0x07, 0x0C, 0x40},
        {3, 0x07, 0x0E, 0x80},  {4, 0x07, 0x0F, 0x1E},  {5, 0x0F, 0x0E, 0x4F},
        {6, 0x02, 0x03, 0x80},  {7, 0x0E, 0x0F, 0x1F},  {8, 0x03, 0x0F, 0x90},
        {9, 0x03, 0x0F, 0x30},  {10, 0x1F, 0x1E, 0x90}, {11, 0x1F, 0x1E, 0x70},
        {12, 0x1F, 0x1E, 0x30}, {13, 0x1E, 0x1F, 0x70}, {14, 0x1A, 0x1F, 0x90},
        {15, 0x9F, 0x9E, 0x70}, {16, 0x5E, 0x5F, 0x40}, {17, 0x8F, 0x8E, 0x70},
        {18, 0x6E, 0x6F, 0x40}, {19, 0x6E, 0x6F, 0x40}, {255, 0x6E, 0x6F, 0x40},
    };
    for (const auto& s : schemes) {
        // Start from a triple no scheme has, so that every byte must be set.
        NormalAttr = HighlightAttr = StatusAttr = 0xAA;
        ApplyColourScheme(s.Scheme);
        // The cast makes a failure print the scheme as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(NormalAttr, s.Normal) << int(s.Scheme);
        EXPECT_EQ(HighlightAttr, s.Highlight) << int(s.Scheme);
        EXPECT_EQ(StatusAttr, s.Status) << int(s.Scheme);
    }
}

class StartUpTest : public ViewerTest {
  protected:
    void SetUp() override {
        // The base class must come first: it puts the delivered block back, which would wipe out
        // the document loaded below.
        ViewerTest::SetUp();
        // Title, a normal letter, a highlighted one.
        TestDocument document;
        // The 03h byte switches to highlight and takes no column, so n stands in column 1 of row 2
        // and h in column 2. The hex escape ends before h because h is no hex digit.
        document.Text = "#T\rn\x03h\r";
        // No scheme has this triple, so a screen that shows it must have taken its colours from
        // the block.
        document.StoredNormalAttr = 0x1A;
        document.StoredHighlightAttr = 0x1B;
        document.StoredStatusAttr = 0x3C;
        LoadDocument(document);
    }
};

struct ColourCase {
    const char* Name;
    AdapterKind Adapter;
    // The command-line parameters in order; an empty list is a start without any.
    std::vector<const char*> Params;
    uint8_t Normal, Highlight, Status;
};

// The stored triple holds on a colour adapter and scheme 0 on monochrome, until exactly one
// parameter picks a scheme for either. With two or more, none is examined: x, y and 99 together
// bring no error, though x alone would. The document from SetUp serves every case, since Start
// leaves the block alone.
TEST_F(StartUpTest, ColoursPerAdapterAndParameter) {
    const ColourCase cases[] = {
        {"colour screen keeps the stored triple", AdapterKind::Vga, {}, 0x1A, 0x1B, 0x3C},
        {"CGA keeps the stored triple", AdapterKind::Cga, {}, 0x1A, 0x1B, 0x3C},
        {"monochrome takes scheme 0", AdapterKind::Monochrome, {}, 0x07, 0x0E, 0x70},
        {"0 replaces the stored triple", AdapterKind::Vga, {"0"}, 0x07, 0x0E, 0x70},
        {"18", AdapterKind::Ega, {"18"}, 0x6E, 0x6F, 0x40},
        {"7 on monochrome", AdapterKind::Monochrome, {"7"}, 0x0E, 0x0F, 0x1F},
        {"plus sign and 5", AdapterKind::Vga, {"+5"}, 0x0F, 0x0E, 0x4F},
        {"dollar sign and 5", AdapterKind::Vga, {"$5"}, 0x0F, 0x0E, 0x4F},
        {"leading blanks", AdapterKind::Vga, {"  12"}, 0x1F, 0x1E, 0x30},
        {"two parameters are ignored", AdapterKind::Vga, {"3", "4"}, 0x1A, 0x1B, 0x3C},
        {"three bad ones too", AdapterKind::Vga, {"x", "y", "99"}, 0x1A, 0x1B, 0x3C},
    };
    for (const ColourCase& c : cases) {
        Start(c.Adapter);
        // Parameters go in after Start, which begins with none.
        ScriptSetParams(static_cast<int>(c.Params.size()), c.Params.data());
        ScriptOutcome outcome = Run();
        // No key is scripted, so the run stops when the reader asks for one, with the first page
        // still on the screen.
        EXPECT_EQ(outcome.End, ScriptEnd::KeysUsedUp) << c.Name;
        EXPECT_EQ(AttrAt(1, 2), c.Normal) << c.Name;
        EXPECT_EQ(AttrAt(2, 2), c.Highlight) << c.Name;
        // The title row and the status row share the status attribute, hence the same expected
        // value for rows 1 and 25.
        EXPECT_EQ(AttrAt(1, 1), c.Status) << c.Name;
        EXPECT_EQ(AttrAt(1, 25), c.Status) << c.Name;
        EXPECT_EQ(RowText(1, 1, 2), "T ") << c.Name;
    }
}

// The samples are one past the last scheme, a negative number, a letter, a digit with a tail, a
// number too large for 32 bits, an empty parameter and a sign without digits. Each ends the
// program with the message, yet with exit code 0.
TEST_F(StartUpTest, BadColourNumberEndsBeforeAnythingIsDrawn) {
    const char* const bad[] = {"19", "-1", "a", "5x", "99999999999", "", "$"};
    for (const char* parameter : bad) {
        Start(AdapterKind::Vga);
        // The address of the loop variable serves as a parameter list of one entry.
        ScriptSetParams(1, &parameter);
        ScriptOutcome outcome = Run();
        EXPECT_EQ(outcome.End, ScriptEnd::Exited) << parameter;
        EXPECT_EQ(outcome.ExitCode, 0) << parameter;
        EXPECT_EQ(std::string(ScriptConsoleText()), "\r\nValid colours 0..18\r\n") << parameter;
        EXPECT_TRUE(PcModelCursorVisible()) << parameter;
        // Blink is already off when the number is refused, and this way out leaves it off; the
        // exit through Esc turns it on.
        EXPECT_FALSE(PcModelBlinkEnabled()) << parameter << ": the blink switch stays";
        // Only the console's text is on the screen: no title, page or status row.
        EXPECT_EQ(RowText(1), std::string(80, ' ')) << parameter;
        // The message begins with a line break, which takes it from row 1 to row 2. Its 19
        // characters and 61 blanks make up the 80 columns.
        EXPECT_EQ(RowText(2), "Valid colours 0..18" + std::string(61, ' ')) << parameter;
        for (uint8_t row = 3; row <= 25; ++row) {
            EXPECT_EQ(RowText(row), std::string(80, ' ')) << parameter << ", row " << int(row);
        }
    }
}

struct AdapterCase {
    const char* Name;
    AdapterKind Adapter;
    ScreenAdapter Class;
    bool BlinkWhileRunning;
};

TEST_F(StartUpTest, AdapterClassAndBlinkFromTheVideoChecks) {
    const AdapterCase cases[] = {
        {"monochrome", AdapterKind::Monochrome, ScreenAdapter::Monochrome, true},
        {"CGA", AdapterKind::Cga, ScreenAdapter::CgaClass, false},
        {"EGA", AdapterKind::Ega, ScreenAdapter::EgaVgaClass, false},
        {"VGA", AdapterKind::Vga, ScreenAdapter::EgaVgaClass, false},
    };
    for (const AdapterCase& c : cases) {
        Start(c.Adapter);
        // Without an Esc the run stops in the key loop, so the checks below see the state while
        // reading, before any shut-down.
        Run();
        EXPECT_EQ(AdapterClass, c.Class) << c.Name;
        EXPECT_EQ(PcModelBlinkEnabled(), c.BlinkWhileRunning) << c.Name;
        EXPECT_EQ(ScreenRows, 25) << c.Name;
        EXPECT_FALSE(PcModelCursorVisible()) << c.Name;
    }
    // No blink switch at all on a monochrome adapter, at start or at the end.
    Start(AdapterKind::Monochrome);
    PcModelSetLogging(true);
    // Esc takes the logged run through shut-down as well, so the events cover both ends of the
    // program.
    ScriptKey(27);
    Run();
    for (uint32_t i = 0; i < PcModelEventCount(); ++i) {
        const PcEvent& event = PcModelEvent(i);
        EXPECT_NE(event.Kind, PcEventKind::PortOut);
        if (event.Kind == PcEventKind::Bios) {
            // AX = 1003h is the video BIOS call that chooses between blink and bright backgrounds.
            // The other way to switch it is a port write, ruled out above.
            EXPECT_NE(event.InAX, 0x1003);
        }
    }
}

// The cell set at the cursor holds attribute 9Eh; without bit 7 that is 1Eh, the value expected on
// every row afterwards. It is set after Start, which brings a fresh screen, and before Run, which
// reads it.
TEST_F(StartUpTest, ShutDownClearsA50RowScreenInTheStartingAttribute) {
    LoadDocument(NumberedLines(200));
    Start(AdapterKind::Vga, 50);
    // The console takes its attribute from the cell under the cursor, bit 7 cleared.
    PcModelSetCell(1, 1, 0x9E41);
    ScriptExtendedKey(ScanCode::PgDn);
    ScriptKey(27);
    ScriptOutcome outcome = Run();
    EXPECT_EQ(outcome.End, ScriptEnd::Exited);
    EXPECT_EQ(outcome.ExitCode, 0);
    // Going to row 50 shows that the clearing follows the real screen height and does not stop at
    // row 25.
    for (uint8_t row = 1; row <= 50; ++row) {
        EXPECT_EQ(RowText(row), std::string(80, ' ')) << int(row);
        EXPECT_TRUE(RowHasAttr(row, 1, 80, 0x1E)) << int(row);
    }
    // These two cursor positions count from 0, while RowText and RowHasAttr count rows and columns
    // from 1.
    EXPECT_EQ(PcModelCursorColumn0(), 0);
    EXPECT_EQ(PcModelCursorRow0(), 0);
    EXPECT_TRUE(PcModelCursorVisible());
    EXPECT_EQ(PcModelCursorStart(), 6);
    EXPECT_EQ(PcModelCursorEnd(), 7);
    EXPECT_TRUE(PcModelBlinkEnabled());
}

TEST_F(StartUpTest, ShutDownOnCgaAndMonochrome) {
    struct {
        const char* Name;
        AdapterKind Adapter;
        uint8_t CursorStart, CursorEnd;
    } const cases[] = {
        {"CGA", AdapterKind::Cga, 6, 7},
        {"monochrome", AdapterKind::Monochrome, 12, 13},
    };
    for (const auto& c : cases) {
        Start(c.Adapter);
        ScriptKey(27);
        EXPECT_EQ(Run().End, ScriptEnd::Exited) << c.Name;
        EXPECT_TRUE(PcModelBlinkEnabled()) << c.Name;
        EXPECT_EQ(PcModelCursorStart(), c.CursorStart) << c.Name;
        EXPECT_EQ(PcModelCursorEnd(), c.CursorEnd) << c.Name;
        // Row 25 held the status row, in 3Ch on CGA and 70h on monochrome, so 07h here proves that
        // the clearing reached it.
        EXPECT_TRUE(RowHasAttr(25, 1, 80, 0x07)) << c.Name;
        EXPECT_EQ(RowText(1), std::string(80, ' ')) << c.Name;
    }
}

// The first line opens with L, which is no header byte, so it is body text and goes to row 2. Row
// 1 is then not drawn at all, and what stood there before the start must survive.
TEST_F(StartUpTest, DocumentWithoutHeaderLeavesRowOneAsItWas) {
    LoadDocument(NumberedLines(5));
    Start();
    const char kept[] = "kept";
    for (uint8_t i = 0; i < 4; ++i) {
        // A cell is a word with the attribute in the high byte and the character in the low one:
        // 4E6Bh is k in 4Eh.
        PcModelSetCell(static_cast<uint8_t>(i + 1), 1, static_cast<uint16_t>(0x4E00 | kept[i]));
    }
    Run();
    EXPECT_EQ(RowText(1, 1, 4), "kept");
    EXPECT_EQ(AttrAt(1, 1), 0x4E);
    EXPECT_EQ(RowText(2, 1, 6), "Line 1");
}

}  // namespace
