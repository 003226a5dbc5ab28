// Finding the document block by its fixed bytes, and the bytes a patch leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/document_block.h"
#include "tools/block_image.h"

namespace {

using builder::BlockContents;
using builder::BlockSize;

// The block's first 92 bytes as the reader is delivered, written out by hand
// from the layout: flags, class maps, StoredLength 1, the marker.
std::vector<uint8_t> DeliveredHead() {
    // A character map holds one bit per code c, in byte c / 8 at bit c % 8. StyleCodes starts at
    // offset 8 and DigitChars at 40, so '0', code 48, is bit 0 of byte 46. EditableChars starts at
    // 72 but leaves out the codes below 32, so its byte is c / 8 - 4: code 120 falls in byte 11,
    // offset 83.
    std::vector<uint8_t> head(92, 0);
    head[3] = 1;                     // EpsonCodes
    head[4] = 1;                     // StyleCharsToFile
    head[8 + 0] = 0x78;              // StyleCodes 3, 4, 5, 6
    head[8 + 2] = 0x03;              // StyleCodes 16, 17
    head[40 + 6] = 0xFF;             // DigitChars '0'..'7'
    head[40 + 7] = 0x03;             // DigitChars '8', '9'
    for (int i = 72; i < 83; ++i) {  // EditableChars 32..119
        head[i] = 0xFF;
    }
    head[83] = 0x3F;  // 120..125, not 126 and 127
    head[84] = 1;     // StoredLength, an empty text
    // The octal escape ends at the first Z, so this is a length byte of 5 and five letters. The
    // loop copies these six bytes and leaves out the literal's closing null, which would otherwise
    // land past the 92 bytes.
    const char marker[] = "\5ZZZZZ";
    for (int i = 0; i < 6; ++i) {
        head[86 + i] = static_cast<uint8_t>(marker[i]);
    }
    return head;
}

// A program-like file: `before` filler bytes, a delivered block, `after`.
std::vector<uint8_t> FileWithBlock(size_t before, size_t after) {
    // The filler bytes are neither zero nor spaces, so a write that strays out of the block shows
    // in a comparison of whole files. The block is 92 head bytes, 10,000 of text and 3 colours,
    // which makes 10,095.
    std::vector<uint8_t> file(before, 0xAA);
    const std::vector<uint8_t> head = DeliveredHead();
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), 10000, ' ');
    file.insert(file.end(), {0x70, 0x0F, 0x0E});
    file.insert(file.end(), after, 0x55);
    return file;
}

TEST(BlockImage, MatchesTheReadersLayout) {
    EXPECT_EQ(BlockSize, 10095u);
    DocumentBlock block = TheDocumentBlock;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    const std::vector<uint8_t> head = DeliveredHead();
    // The delivered reader's block carries the same fixed bytes as ours.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 8, bytes + 84),
              std::vector<uint8_t>(head.begin() + 8, head.begin() + 84));
    EXPECT_EQ(std::vector<uint8_t>(bytes + 86, bytes + 92),
              std::vector<uint8_t>(head.begin() + 86, head.end()));
    // And so does what the builder writes into every block, the marker too.
    std::vector<uint8_t> fixed = builder::FixedBlockBytes();
    // The fixed bytes start at block offset 8, so 92 - 8 gives 84 of them. The size must hold
    // before the two writes below, which put the head's stored length at indexes 76 and 77 so that
    // only the maps and the marker decide the comparison.
    ASSERT_EQ(fixed.size(), 84u);
    fixed[84 - 8] = head[84];
    fixed[85 - 8] = head[85];
    EXPECT_EQ(fixed, std::vector<uint8_t>(head.begin() + 8, head.end()));
}

TEST(BlockImage, FindsExactlyTheBlocksThatFit) {
    struct Case {
        const char* What;
        std::vector<uint8_t> File;
        std::vector<size_t> Expected;
    };
    std::vector<uint8_t> two = FileWithBlock(3, 7);
    const std::vector<uint8_t> second = FileWithBlock(0, 0);
    two.insert(two.end(), second.begin(), second.end());
    std::vector<uint8_t> cut = FileWithBlock(5, 0);
    // The block needs 10,095 bytes from offset 5 and only 10,094 are left, though its maps and
    // marker are whole.
    cut.pop_back();
    std::vector<uint8_t> wrongMarker = FileWithBlock(5, 0);
    wrongMarker[5 + 91] = 'Y';
    std::vector<uint8_t> mapsOnly = FileWithBlock(5, 0);
    // This sets the bit of ':' (code 58) as well, a single bit away from the delivered map.
    mapsOnly[5 + 40 + 7] = 0x07;
    std::vector<uint8_t> atStart = FileWithBlock(0, 0);
    // What is left begins with maps at offset 4, so the block would have to start four bytes
    // before the file; taking 8 from that position in unsigned arithmetic would wrap.
    atStart.erase(atStart.begin(), atStart.begin() + 4);  // maps nearer than 8 bytes
    const Case cases[] = {
        {"one block at an odd offset", FileWithBlock(13, 100), {13}},
        {"one block filling the file", FileWithBlock(0, 0), {0}},
        {"two blocks", two, {3, 3 + BlockSize + 7}},
        {"a block cut at the file's end", cut, {}},
        {"a wrong marker", wrongMarker, {}},
        {"a different digit map", mapsOnly, {}},
        {"maps too near the file's start", atStart, {}},
        {"no block at all", std::vector<uint8_t>(20000, 0), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builder::FindBlocks(c.File), c.Expected) << c.What;
    }
}

TEST(BlockImage, PatchWritesEveryFieldAndNothingOutside) {
    std::vector<uint8_t> file = FileWithBlock(10, 10);
    // A block that a previous build left with other values in its fields.
    file[10 + 2] = 1;
    file[10 + 3] = 0;
    file[10 + 6] = 4;
    BlockContents contents;
    contents.Text = "p\x82t\rA";
    contents.PrintAllowed = 1;
    contents.FileAllowed = 0;
    contents.Colour = {0x1F, 0x1E, 0x30};
    builder::PatchBlock(file, 10, contents);

    // The expected file is built afresh with bytes 2, 3 and 6 as delivered, so the patch must put
    // back 0, 1 and 0 there and not just write the flags, text and colours it was given.
    std::vector<uint8_t> expected = FileWithBlock(10, 10);
    expected[10 + 0] = 1;
    expected[10 + 84] = 6;  // length 5, plus one
    expected[10 + 85] = 0;
    for (size_t i = 0; i < contents.Text.size(); ++i) {
        expected[10 + 92 + i] = static_cast<uint8_t>(contents.Text[i]);
    }
    expected[10 + 10092] = 0x30;  // status
    expected[10 + 10093] = 0x1F;  // normal
    expected[10 + 10094] = 0x1E;  // highlight
    EXPECT_EQ(file, expected);
}

TEST(BlockImage, StoredLengthIsLittleEndianAndTheRestIsSpaces) {
    std::vector<uint8_t> file = FileWithBlock(0, 0);
    std::fill(file.begin() + 92, file.begin() + 10092, 'x');
    BlockContents contents;
    contents.Text = std::string(10000, 'a');
    builder::PatchBlock(file, 0, contents);
    EXPECT_EQ(file[84], 0x11);  // 10001 = 2711h
    EXPECT_EQ(file[85], 0x27);
    // The shorter text goes over the longer one in the same file, so 9,700 old letters have to be
    // replaced by spaces.
    contents.Text = std::string(300, 'b');
    builder::PatchBlock(file, 0, contents);
    EXPECT_EQ(file[84], 0x2D);  // 301 = 12Dh
    EXPECT_EQ(file[85], 0x01);
    EXPECT_EQ(file[92 + 299], 'b');
    EXPECT_TRUE(std::all_of(file.begin() + 92 + 300, file.begin() + 10092,
                            [](uint8_t b) { return b == ' '; }));
}

TEST(BlockImage, ReadsBackWhatWasPatched) {
    std::vector<uint8_t> file = FileWithBlock(1, 1);
    BlockContents contents;
    contents.Text = "#T\r\x03hi\x04\r";
    contents.FileAllowed = 1;
    contents.Colour = {1, 2, 3};
    builder::PatchBlock(file, 1, contents);
    BlockContents back;
    std::string error;
    ASSERT_TRUE(builder::ReadBlock(file, 1, back, error)) << error;
    EXPECT_EQ(back.Text, contents.Text);
    EXPECT_EQ(back.PrintAllowed, 0);
    EXPECT_EQ(back.FileAllowed, 1);
    EXPECT_EQ(back.Colour.Normal, 1);
    EXPECT_EQ(back.Colour.Highlight, 2);
    EXPECT_EQ(back.Colour.Status, 3);
}

TEST(BlockImage, ReadsOnlyALengthInsideTheBuffer) {
    // 1 is the empty document, 10001 a full buffer.
    const struct {
        unsigned Stored;
        bool Read;
    } cases[] = {{0, false}, {1, true}, {10001, true}, {10002, false}, {65535, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> file = FileWithBlock(0, 0);
        file[84] = static_cast<uint8_t>(c.Stored & 0xFF);
        file[85] = static_cast<uint8_t>(c.Stored >> 8);
        BlockContents back;
        std::string error;
        EXPECT_EQ(builder::ReadBlock(file, 0, back, error), c.Read) << c.Stored;
        if (c.Read) {
            // The text area holds spaces, so a stored 1 reads back as an empty string and 10001 as
            // 10,000 spaces.
            EXPECT_EQ(back.Text, std::string(c.Stored - 1, ' '));
        } else {
            EXPECT_NE(error.find(std::to_string(c.Stored)), std::string::npos) << error;
        }
    }
}

}  // namespace
