// Readers made by the builder, run on the scripted front: the block of a built
// file is loaded as the program's own, and the screen shows its document.
// Covers the delivered manual's menu: every link leads to its section.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/viewer_fixture.h"
#include "tools/block_image.h"
#include "tools/build_command.h"
#include "tools/file_io.h"

namespace {

namespace fs = std::filesystem;

class BuiltReader : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        char pattern[] = "/tmp/docreader-built-reader.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir_ = pattern;
    }
    void TearDown() override {
        fs::remove_all(Dir_);
        ViewerTest::TearDown();
    }

    // Builds `input` (a file) with `options` into a copy of the test program
    // and makes the copy's block the running program's block.
    void BuildAndLoad(const std::string& input, std::vector<std::string> options) {
        const std::string out = Dir_ + "/built";
        options.insert(options.end(), {"--reader", BLOCK_HOLDER, input, out});
        std::ostringstream messages;
        ASSERT_EQ(builder::RunBuilder(options, messages, messages), 0) << messages.str();
        Warnings_ = messages.str();
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(builder::ReadFileUpTo(out, builder::ReaderReadLimit, file, error)) << error;
        const std::vector<size_t> blocks = builder::FindBlocks(file);
        ASSERT_EQ(blocks.size(), 1u);
        std::memcpy(&TheDocumentBlock, file.data() + blocks[0], sizeof TheDocumentBlock);
    }

    std::string WriteInput(const std::string& text) {
        const std::string path = Dir_ + "/input.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The text of row 2 (the top document row) after the keys, as a run ends.
    std::string TopRowAfter(const std::vector<std::pair<bool, uint8_t>>& keys) {
        Start();
        for (const auto& [extended, code] : keys) {
            extended ? ScriptExtendedKey(code) : ScriptKey(code);
        }
        Run();
        return RowText(2);
    }

    std::string Dir_;
    std::string Warnings_;
};

std::pair<bool, uint8_t> Key(char c) {
    return {false, static_cast<uint8_t>(c)};
}
std::pair<bool, uint8_t> Extended(uint8_t scan) {
    return {true, scan};
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST_F(BuiltReader, ShowsAUsersDocumentWithItsGlyphsAndLinks) {
    BuildAndLoad(WriteInput("fCaf\xC3\xA9 \xE2\x94\x82 guide\n"
                            "{b}1{/b}{>more} More\n"
                            "\n"
                            "{#more}Gr\xC3\xBC\xC3\x9F"
                            "e\n"),
                 {"--markup", "--colours", "1F,1E,30"});
    EXPECT_EQ(Warnings_, "");
    Start();
    Run();
    EXPECT_EQ(RowText(1, 1, 12), "Caf\x82 \xB3 guide");
    EXPECT_EQ(RowText(2, 1, 7), "1 More ");
    EXPECT_EQ(RowText(4, 1, 6),
              "Gr\x81\xE1"
              "e ");
    EXPECT_EQ(AttrAt(1, 2), 0x1E);  // the bold digit in the stored highlight colour
    EXPECT_EQ(AttrAt(3, 2), 0x1F);
    EXPECT_EQ(AttrAt(1, 1), 0x30);
    EXPECT_NE(RowText(25).find("<P>rint"), std::string::npos);  // the 'f' header
    EXPECT_TRUE(StartsWith(TopRowAfter({Key('1')}),
                           "Gr\x81\xE1"
                           "e"));
}

// A 40-line text with four lines of 89 columns: each shows whole on two rows,
// and End shows the last line on the bottom row.
TEST_F(BuiltReader, WrappedLinesShowWholeAndTheEndIsReachable) {
    const std::string wide =
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
        "eiusmod tempor incididunt";
    std::string text;
    for (int line = 1; line <= 40; ++line) {
        text += line % 10 == 5 ? wide + "\n" : "line " + std::to_string(line) + "\n";
    }
    BuildAndLoad(WriteInput(text), {"--markup"});
    EXPECT_EQ(Warnings_, "");
    Start();
    Run();
    EXPECT_EQ(RowText(6),
              "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor  ");
    EXPECT_EQ(RowText(7, 1, 11), "incididunt ");
    EXPECT_EQ(RowText(8, 1, 7), "line 6 ");
    Start();
    ScriptExtendedKey(ScanCode::End);
    Run();
    EXPECT_EQ(RowText(24, 1, 8), "line 40 ");
}

TEST_F(BuiltReader, EveryLinkOfTheManualLeadsToItsSection) {
    BuildAndLoad(MANUAL_FILE, {"--markup"});
    EXPECT_EQ(Warnings_, "");
    const char* const sections[] = {
        "Keys: moving through the document", "Finding text",   "Links and menus",
        "Printing and writing to a file",    "Colour schemes", "Your own reader: docreader-build",
    };
    const std::string menuTop = TopRowAfter({});
    EXPECT_NE(menuTop.find("docreader: one document on the whole screen"), std::string::npos);
    const uint8_t altDigit[] = {0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D};  // Alt-1 .. Alt-6
    for (int i = 0; i < 6; ++i) {
        const char digit = static_cast<char>('1' + i);
        EXPECT_TRUE(StartsWith(TopRowAfter({Key(digit)}), sections[i])) << digit;
        EXPECT_TRUE(
            StartsWith(TopRowAfter({Extended(ScanCode::End), Extended(altDigit[i])}), sections[i]))
            << "Alt-" << digit;
        // 9 on the section's first page, and at its end, leads back to the menu.
        EXPECT_EQ(TopRowAfter({Key(digit), Key('9')}), menuTop) << digit;
        EXPECT_EQ(TopRowAfter({Key(digit), Extended(ScanCode::PgDn), Key('9')}), menuTop) << digit;
        EXPECT_EQ(TopRowAfter({Key(digit), Extended(ScanCode::Alt0)}), menuTop) << digit;
    }
}

}  // namespace
