// The document block as delivered, the header line, the line index, the link
// table, and what a damaged block reads as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer_fixture.h"

namespace {

// Entries 1..count of the line index.
std::vector<uint16_t> LineStarts(const ViewState& view, int count) {
    // Entry 0 of LineStart is skipped, because lines are numbered from 1. The count is the number
    // of entries a case lists, which may run past the last line to take in the entries that close
    // the index.
    return std::vector<uint16_t>(view.LineStart + 1, view.LineStart + 1 + count);
}

// Takes an int so that the caller's loop can run to 256 and end; a uint8_t counter would wrap from
// 255 to 0.
bool InClass(const uint8_t* map, int c) {
    return InCharClass(map, static_cast<uint8_t>(c));
}

TEST(DeliveredBlockTest, HoldsTheInitialValuesOfEveryField) {
    const DocumentBlock& block = DeliveredBlock();
    EXPECT_EQ(block.PrintAllowed, 0);
    EXPECT_EQ(block.FileAllowed, 0);
    EXPECT_EQ(block.OutputError, 0);
    EXPECT_EQ(block.EpsonCodes, 1);
    EXPECT_EQ(block.StyleCharsToFile, 1);
    EXPECT_EQ(block.Reserved, 0);
    EXPECT_EQ(block.LinkCount, 0);
    EXPECT_EQ(block.ScreenOnly, 0);
    for (int c = 0; c < 256; ++c) {
        bool style = c == 3 || c == 4 || c == 5 || c == 6 || c == 16 || c == 17;
        EXPECT_EQ(InClass(block.StyleCodes, c), style) << c;
        EXPECT_EQ(InClass(block.DigitChars, c), c >= '0' && c <= '9') << c;
        if (c >= 32 && c < 128) {
            // This map covers only 32..127, so its first byte stands for characters 32..39. For c
            // = 125, 125 / 8 - 4 gives byte 11 and 125 % 8 gives bit 5, the last bit that must be
            // set; 126 and 127 must be clear.
            bool editable = (block.EditableChars[c / 8 - 4] >> (c % 8)) & 1;
            EXPECT_EQ(editable, c <= 125) << c;
        }
    }
    const uint8_t marker[6] = {5, 'Z', 'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(std::vector<uint8_t>(block.BlockMarker, block.BlockMarker + 6),
              std::vector<uint8_t>(marker, marker + 6));
    EXPECT_EQ(block.StoredStatusAttr, 0x70);
    EXPECT_EQ(block.StoredNormalAttr, 0x0F);
    EXPECT_EQ(block.StoredHighlightAttr, 0x0E);
}

TEST(DeliveredBlockTest, TextIsAGuideWithHeaderTabsAndHighlightsPaddedWithSpaces) {
    const DocumentBlock& block = DeliveredBlock();
    uint16_t stored = StoredLengthOf(block);
    // The stored length is the text's length plus one, so 2 means a single byte of text. Both
    // bounds are assertions because the string below is built from this length and must not read
    // past TextBuffer.
    ASSERT_GE(stored, 2);
    ASSERT_LE(stored, TextCapacity + 1);
    std::string text(reinterpret_cast<const char*>(block.TextBuffer), stored - 1u);
    EXPECT_EQ(text[0], 'f');
    EXPECT_GT(text.find('\r'), 2u) << "the header line has a title";
    for (char c : {'\t', '\x03', '\x04', '\x05', '\x06', '\x10', '\x11'}) {
        EXPECT_NE(text.find(c), std::string::npos) << int(c);
    }
    // Index stored - 1 is the first byte after the text, as the buffer counts from 0. The
    // assertion stops at the first wrong byte instead of reporting thousands.
    for (uint16_t i = static_cast<uint16_t>(stored - 1); i < TextCapacity; ++i) {
        ASSERT_EQ(block.TextBuffer[i], ' ') << "byte " << i;
    }
    // More than three screens even on a 50-row screen (48 document rows).
    RestoreDeliveredBlock();
    ScriptReset(AdapterKind::Vga, 50);
    ViewState view;
    PrepareScreenAndDocument(view);
    EXPECT_GT(view.LineCount, 3 * 48);
    // The block is delivered with FileAllowed 0; preparing the document finds the 'f' header and
    // sets it to 1. That writes to the shared block, hence the restore that follows.
    EXPECT_EQ(TheDocumentBlock.FileAllowed, 1);
    RestoreDeliveredBlock();
}

// Positions count from 1. In "ab\rc\r" the lines start at 1 and 4, the next entry is 6, one past
// the text, and 65520 closes the index. When the last line has no CR, the entry after it is its
// own start plus 1 and no 65520 follows: "a\rbc" gives 1, 3, 4.
struct IndexCase {
    const char* Name;
    std::string Text;
    // Flags in the block before the header is read. The header cases store values that differ from
    // the expected ones, so a flag left untouched shows up; without a header the stored values
    // must survive.
    uint8_t StoredPrint, StoredFile;
    uint16_t BodyStart;
    uint16_t LineCount;
    std::vector<uint16_t> Starts;  // LineStart[1..]
    uint8_t Print, File;
};

TEST(LineIndexTest, HeaderFlagsAndLineStarts) {
    const IndexCase cases[] = {
        {"plain lines", "ab\rc\r", 0, 0, 1, 2, {1, 4, 6, 65520}, 0, 0},
        {"starts with CR", "\rabc\r", 1, 0, 1, 2, {1, 2, 6, 65520}, 1, 0},
        {"# and CR only", "#\rline\r", 1, 1, 3, 1, {3, 8, 65520}, 0, 0},
        {"p header", "ptitle\rbody\r", 0, 1, 8, 1, {8, 13, 65520}, 1, 0},
        {"f header", "ft\rb\r", 1, 0, 4, 1, {4, 6, 65520}, 0, 1},
        {"upper-case F is body", "Ft\rb\r", 0, 0, 1, 2, {1, 4, 6, 65520}, 0, 0},
        {"upper-case P is body", "Pt\r", 0, 0, 1, 1, {1, 4, 65520}, 0, 0},
        {"stored flags kept without header", "x\r", 1, 1, 1, 1, {1, 3, 65520}, 1, 1},
        {"ends in CR CR", "a\r\r", 0, 0, 1, 2, {1, 3, 4, 65520}, 0, 0},
        {"last byte not CR", "a\rbc", 0, 0, 1, 2, {1, 3, 4}, 0, 0},
        {"one byte, no CR", "a", 0, 0, 1, 1, {1, 2}, 0, 0},
        {"header and nothing after", "#t\r", 0, 0, 4, 0, {4, 65520}, 0, 0},
        {"empty text", "", 0, 0, 1, 1, {1, 2}, 0, 0},
    };
    for (const IndexCase& c : cases) {
        TestDocument document;
        document.Text = c.Text;
        document.PrintAllowed = c.StoredPrint;
        document.FileAllowed = c.StoredFile;
        LoadDocument(document);
        ScriptReset(AdapterKind::Vga, 25);
        ViewState view;
        PrepareScreenAndDocument(view);
        EXPECT_EQ(view.TextLength, c.Text.size()) << c.Name;
        EXPECT_EQ(view.BodyStart, c.BodyStart) << c.Name;
        EXPECT_EQ(view.DrawPos, c.BodyStart) << c.Name;
        EXPECT_EQ(view.LineCount, c.LineCount) << c.Name;
        // Compares the closing entries as well as the line starts, since each case lists them
        // after its last line.
        EXPECT_EQ(LineStarts(view, static_cast<int>(c.Starts.size())), c.Starts) << c.Name;
        EXPECT_EQ(TheDocumentBlock.PrintAllowed, c.Print) << c.Name;
        EXPECT_EQ(TheDocumentBlock.FileAllowed, c.File) << c.Name;
    }
    RestoreDeliveredBlock();
}

// n lines of "x", then `tail`.
std::string LinesThen(int n, const std::string& tail) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "x\r";
    }
    return text + tail;
}

struct LinkCase {
    const char* Name;
    std::string Text;
    // A count left in the block beforehand. Preparing the document must replace it, not add to it:
    // a stored 4 with two markers ends as 2.
    uint8_t StoredLinkCount;
    std::vector<uint16_t> Links;  // LinkTable[1..LinkCount]
};

TEST(LinkTableTest, FirstNineMarkersOfLines1To99) {
    std::string tenMarkers;
    for (int i = 0; i < 10; ++i) {
        // The literal is split because a hex escape takes in every hex digit after it, so "\x0f1"
        // would be read as one character. Each line is three bytes long, which puts the tenth
        // marker at 28, and that one must be left out.
        tenMarkers +=
            "\x0f"
            "1\r";  // markers at 1, 4, 7, ...
    }
    const LinkCase cases[] = {
        {"ten markers", tenMarkers, 0, {1, 4, 7, 10, 13, 16, 19, 22, 25}},
        {"marker in line 99",
         LinesThen(98,
                   "\x0f"
                   "5\r"),
         0,
         {197}},
        {"marker in line 100",
         LinesThen(99,
                   "\x0f"
                   "5\r"),
         0,
         {}},
        {"marker on the header line",
         "#a\x0f"
         "1\rb\r",
         0,
         {}},
        {"two markers on one line",
         "a\x0f"
         "2 b\x0f"
         "3\r",
         0,
         {2, 6}},
        {"stored count with no markers", "plain\r", 9, {}},
        {"stored count with two markers",
         "\x0f"
         "1 \x0f"
         "2\r",
         4,
         {1, 4}},
    };
    for (const LinkCase& c : cases) {
        LoadDocument(c.Text);
        TheDocumentBlock.LinkCount = c.StoredLinkCount;
        ScriptReset(AdapterKind::Vga, 25);
        ViewState view;
        PrepareScreenAndDocument(view);
        ASSERT_EQ(TheDocumentBlock.LinkCount, c.Links.size()) << c.Name;
        // The table holds the position of the 0Fh byte itself, not of the digit after it. In
        // "a\x0f" "2 b\x0f" "3\r" the markers are bytes 2 and 6.
        EXPECT_EQ(std::vector<uint16_t>(view.LinkTable + 1, view.LinkTable + 1 + c.Links.size()),
                  c.Links)
            << c.Name;
        EXPECT_EQ(HasLinks(), !c.Links.empty()) << c.Name;
    }
    RestoreDeliveredBlock();
}

struct DamagedCase {
    const char* Name;
    std::string Text;
    // 0xFFFF is taken as the sign for "keep the loaded length", so 65534 is the largest length a
    // case can store.
    uint16_t StoredLength;  // 0xFFFF: the text's length + 1
    // Must not be empty, since the fill loop takes a remainder by its size.
    std::string Padding;    // bytes written after the text, repeated to the buffer's end
    uint16_t TextLength;
    uint16_t BodyStart;
    uint16_t LineCount;
    std::vector<uint16_t> Starts;
};

// A block the builder got wrong reads as its sound part and nothing beyond.
TEST(DamagedBlockTest, ScansStayInsideTheTextAndTheIndex) {
    // Lengths beyond the buffer are cut to its 10000 bytes. With "\rz" repeated that gives 5000
    // CRs and a last "z" without one, hence 5001 lines. A header without CR puts BodyStart at the
    // text's length plus 2, as if a CR followed it: 6 + 2 = 8 for "#title".
    const DamagedCase cases[] = {
        // A stored length of 0 reads as an empty text; a '#' there opens nothing.
        {"stored length 0", "#abc\r", 0, " ", 0, 1, 1, {1, 2}},
        {"stored length beyond the buffer", "ab\r", 20000, "x", 10000, 1, 2, {1, 4, 5}},
        {"stored length 65534", "", 65534, "\rz", 10000, 1, 5001, {1, 2, 4}},
        // A header without CR runs to the end of the text; the body is empty.
        {"header without CR", "#title", 0xFFFF, " ", 6, 8, 0, {8, 65520}},
        {"header without CR, CR after the text", "ftitle", 0xFFFF, "\r", 6, 8, 0, {8, 65520}},
        // Bytes after the text are never read, whatever they hold.
        {"CRs after the text", "a\rb", 0xFFFF, "\r", 3, 1, 2, {1, 3, 4}},
        {"header byte after an empty text", "", 0xFFFF, "#\r", 0, 1, 1, {1, 2}},
    };
    for (const DamagedCase& c : cases) {
        LoadDocument(c.Text);
        // Fills the buffer from the first byte after the text, with the padding starting at its
        // own first byte. This comes after the load so that the load cannot overwrite it.
        for (size_t i = c.Text.size(); i < TextCapacity; ++i) {
            TheDocumentBlock.TextBuffer[i] =
                static_cast<uint8_t>(c.Padding[(i - c.Text.size()) % c.Padding.size()]);
        }
        if (c.StoredLength != 0xFFFF) {
            // Replaces the length after loading, leaving the text bytes as they are, so the two
            // disagree as the case wants.
            SetStoredLength(c.StoredLength);
        }
        ScriptReset(AdapterKind::Vga, 25);
        ViewState view;
        PrepareScreenAndDocument(view);
        EXPECT_EQ(view.TextLength, c.TextLength) << c.Name;
        EXPECT_EQ(view.BodyStart, c.BodyStart) << c.Name;
        EXPECT_EQ(view.LineCount, c.LineCount) << c.Name;
        EXPECT_EQ(LineStarts(view, static_cast<int>(c.Starts.size())), c.Starts) << c.Name;
    }
    RestoreDeliveredBlock();
}

// The index holds 6998 lines that end in CR, or 6999 when the last has none;
// a body with more CRs ends at its 6998th.
TEST(DamagedBlockTest, TooManyLinesAreCutAtTheIndexCapacity) {
    struct {
        const char* Name;
        std::string Text;
        uint16_t TextLength;
        uint16_t LineCount;
        uint16_t Entry6999, Entry7000;
    } const cases[] = {
        {"6998 CRs", std::string(6998, '\r'), 6998, 6998, 6999, 65520},
        {"6998 CRs and a last line", std::string(6998, '\r') + "ab", 7000, 6999, 6999, 7000},
        {"7100 CRs", std::string(7100, '\r'), 6998, 6998, 6999, 65520},
        {"header and 7000 CRs", "#\r" + std::string(7000, '\r'), 7000, 6998, 7001, 65520},
        {"3000 lines of text, then CRs", LinesThen(3000, std::string(4000, '\r')), 9998, 6998, 9999,
         65520},
    };
    for (const auto& c : cases) {
        LoadDocument(c.Text);
        ScriptReset(AdapterKind::Vga, 25);
        ViewState view;
        PrepareScreenAndDocument(view);
        // The text itself is shortened, not just the line count. With "#\r" in front, the body
        // starts at 3 and its 6998th CR is byte 7000, so the length becomes 7000 out of 7002 and
        // entry 6999 is 7001.
        EXPECT_EQ(view.TextLength, c.TextLength) << c.Name;
        EXPECT_EQ(view.LineCount, c.LineCount) << c.Name;
        EXPECT_EQ(view.LineStart[6999], c.Entry6999) << c.Name;
        EXPECT_EQ(view.LineStart[7000], c.Entry7000) << c.Name;
    }
    RestoreDeliveredBlock();
}

}  // namespace
