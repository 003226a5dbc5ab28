// Readers built from Markdown, run on the scripted front: the contents
// menu's digits and Alt-digits lead to the headings' rows and Alt-0 back to
// the menu, in a made-up text, in Markdown documents that Debian packages
// ship (their authors', not ours), and in this project's own README.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "tests/viewer_fixture.h"
#include "tools/block_image.h"
#include "tools/build_command.h"
#include "tools/file_io.h"
#include "tools/markdown_tree.h"

namespace {

namespace fs = std::filesystem;

struct Key {
    bool Extended;
    uint8_t Code;
};

class MarkdownReader : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        if (!builder::MarkdownAvailable()) {
            GTEST_SKIP() << "built without md4c";
        }
        char pattern[] = "/tmp/docreader-markdown-reader.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir_ = pattern;
    }
    void TearDown() override {
        if (!Dir_.empty()) {
            fs::remove_all(Dir_);
        }
        ViewerTest::TearDown();
    }

    std::string WriteInput(const std::string& text, const std::string& name = "input.md") {
        const std::string path = Dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Builds `input` into a copy of the test program; on success its block
    // becomes the running program's. The builder's status.
    int Build(const std::string& input, std::vector<std::string> options = {}) {
        const std::string out = Dir_ + "/built";
        options.insert(options.end(), {"--reader", BLOCK_HOLDER, input, out});
        std::ostringstream messages;
        const int status = builder::RunBuilder(options, messages, messages);
        Messages_ = messages.str();
        if (status != 0) {
            return status;
        }
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_TRUE(builder::ReadFileUpTo(out, builder::ReaderReadLimit, file, error)) << error;
        const std::vector<size_t> blocks = builder::FindBlocks(file);
        EXPECT_EQ(blocks.size(), 1u);
        if (blocks.size() == 1) {
            std::memcpy(&TheDocumentBlock, file.data() + blocks[0], sizeof TheDocumentBlock);
        }
        return status;
    }

  public:
    // The top document row after a run with these keys.
    std::string TopRowAfter(const std::vector<Key>& keys) {
        Start();
        for (const Key& key : keys) {
            key.Extended ? ScriptExtendedKey(key.Code) : ScriptKey(key.Code);
        }
        Run();
        return RowText(2);
    }

  protected:
    std::string Dir_;
    std::string Messages_;
};

Key Plain(char c) {
    return {false, static_cast<uint8_t>(c)};
}
Key Extended(uint8_t code) {
    return {true, code};
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

struct MenuEntry {
    char Digit;
    std::string Name;  // as the menu shows it, without a "..." it was cut with
};

// The numbered entries of the contents menu on the first page.
std::vector<MenuEntry> MenuOnScreen() {
    std::vector<MenuEntry> entries;
    for (uint8_t row = 2; row < 25; ++row) {
        const std::string text = RowText(row);
        for (size_t at : {size_t{2}, size_t{6}}) {
            if (text.compare(0, at, std::string(at, ' ')) == 0 && text[at] >= '1' &&
                text[at] <= '9' && text.compare(at + 1, 2, "  ") == 0) {
                std::string name = Trimmed(text.substr(at + 3));
                if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0) {
                    name.resize(name.size() - 3);
                }
                entries.push_back({text[at], name});
            }
        }
    }
    return entries;
}

// Every numbered entry leads to a row that starts with its name, by its
// digit and by its Alt-digit (from the end of the text); Alt-0 comes back to
// the menu's page.
void ExpectMenuLeadsToHeadings(MarkdownReader& test, const std::string& what) {
    const std::string menuTop = test.TopRowAfter({});
    const std::vector<MenuEntry> entries = MenuOnScreen();
    ASSERT_GE(entries.size(), 3u) << what << ": no contents menu";
    for (size_t k = 0; k < entries.size(); ++k) {
        const MenuEntry& entry = entries[k];
        EXPECT_EQ(entry.Digit, static_cast<char>('1' + k)) << what;
        EXPECT_EQ(test.TopRowAfter({Plain(entry.Digit)}).rfind(entry.Name, 0), 0u)
            << what << ": " << entry.Digit << " " << entry.Name;
        EXPECT_EQ(test.TopRowAfter({Extended(ScanCode::End),
                                    Extended(static_cast<uint8_t>(ScanCode::Alt1 + k))})
                      .rfind(entry.Name, 0),
                  0u)
            << what << ": Alt-" << entry.Digit << " " << entry.Name;
        EXPECT_EQ(test.TopRowAfter({Plain(entry.Digit), Extended(ScanCode::Alt0)}), menuTop)
            << what << ": Alt-0 after " << entry.Digit;
    }
}

TEST_F(MarkdownReader, TheContentsMenuLeadsToEachHeading) {
    std::string text = "# Guide\n\nAn introduction.\n\n";
    for (const char* section : {"Install", "Use", "Mend"}) {
        text += std::string("## ") + section + "\n\n";
        for (int line = 0; line < 30; ++line) {
            text += "Line " + std::to_string(line) + " of " + section + ".\n\n";
        }
        text += std::string("### More on ") + section + "\n\nText.\n\n";
    }
    ASSERT_EQ(Build(WriteInput(text)), 0) << Messages_;
    EXPECT_EQ(Messages_, "");
    Start();
    Run();
    EXPECT_EQ(Trimmed(RowText(1)), "Guide");
    EXPECT_EQ(Trimmed(RowText(2)), "Contents");
    EXPECT_EQ(Trimmed(RowText(4)), "  1  Install");
    EXPECT_EQ(Trimmed(RowText(5)), "      2  More on Install");
    EXPECT_NE(RowText(25).find("<P>rint"), std::string::npos);  // 'f' unless --print
    ExpectMenuLeadsToHeadings(*this, "made-up text");
    EXPECT_EQ(MenuOnScreen().size(), 6u);
}

TEST_F(MarkdownReader, TheBuilderTakesAnInputNamedMdAsMarkdown) {
    const std::string input = WriteInput("# Title\n\n*a*\n", "notes.md");
    ASSERT_EQ(Build(input), 0) << Messages_;
    Start();
    Run();
    EXPECT_EQ(Trimmed(RowText(1)), "Title");
    EXPECT_EQ(Trimmed(RowText(2)), "a");
    ASSERT_EQ(Build(input, {"--markup"}), 0) << Messages_;
    Start();
    Run();
    EXPECT_EQ(Trimmed(RowText(3)), "*a*");  // --markup: the text as written
}

// Markdown documents that Debian packages ship, written by their authors:
// each builds, or ends with the size error and no other; every reader that
// fits has a contents menu that leads to its headings.
TEST_F(MarkdownReader, RealDocumentsBuildAndTheirMenusLeadToTheirHeadings) {
    struct Real {
        const char* Path;
        const char* Package;
        bool Fits;
    };
    const Real documents[] = {
        {"/usr/share/doc/libgnutls30/README.md.gz", "libgnutls30", true},
        {"/usr/share/doc/pkgconf-bin/README.md.gz", "pkgconf-bin", true},
        {"/usr/share/doc/zstd/TESTING.md", "zstd", true},
        {"/usr/share/doc/zstd/README.md.gz", "zstd", false},
        {"/usr/share/doc/zstd/CONTRIBUTING.md.gz", "zstd", false},
        {"/usr/share/doc/man-db/README.md.gz", "man-db", false},
    };
    for (const Real& real : documents) {
        if (!fs::exists(real.Path)) {
            ADD_FAILURE() << real.Path << " is missing: scripts/deps.sh installs " << real.Package;
            continue;
        }
        const std::string input = Dir_ + "/real.md";
        const std::string unpack = std::string("zcat -f '") + real.Path + "' > '" + input + "'";
        ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
        const int status = Build(input, {"--markdown"});
        if (!real.Fits) {
            EXPECT_EQ(status, 1) << real.Path;
            EXPECT_NE(Messages_.find("error: the document laid out for the reader is"),
                      std::string::npos)
                << real.Path << ": " << Messages_;
            EXPECT_EQ(Messages_.find("error:"), Messages_.rfind("error:"))
                << real.Path << ": " << Messages_;
            EXPECT_NE(Messages_.find("the largest sections: "), std::string::npos) << Messages_;
            continue;
        }
        ASSERT_EQ(status, 0) << real.Path << ": " << Messages_;
        Start();
        Run();
        if (!MenuOnScreen().empty()) {
            ExpectMenuLeadsToHeadings(*this, real.Path);
        }
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The README as a whole is bigger than a reader holds; of its sections, as
// many as build together, the smallest first (in the README's order), make a
// reader whose menu's digits lead to them.
TEST_F(MarkdownReader, TheProjectsReadmeGivesAMenuOfItsSections) {
    const std::string readme = ReadAll(README_FILE);
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ(Build(README_FILE), 1);
    EXPECT_NE(Messages_.find("the largest sections: "), std::string::npos) << Messages_;
    // Its sections: from a "## " line outside fenced code to the next.
    std::vector<size_t> starts;
    bool fenced = false;
    for (size_t at = 0; at < readme.size();) {
        const size_t end = std::min(readme.find('\n', at), readme.size());
        fenced = readme.compare(at, 3, "```") == 0 ? !fenced : fenced;
        if (!fenced && readme.compare(at, 3, "## ") == 0) {
            starts.push_back(at);
        }
        at = end + 1;
    }
    starts.push_back(readme.size());
    std::vector<size_t> bySize;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        bySize.push_back(i);
    }
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) {
        return starts[a + 1] - starts[a] < starts[b + 1] - starts[b];
    });
    auto textOf = [&](const std::vector<bool>& chosen) {
        std::string text = "# docreader\n\n";
        for (size_t i = 0; i < chosen.size(); ++i) {
            text += chosen[i] ? readme.substr(starts[i], starts[i + 1] - starts[i]) : "";
        }
        return text;
    };
    std::vector<bool> chosen(starts.size() - 1, false);
    size_t count = 0;
    for (size_t i : bySize) {
        chosen[i] = true;
        if (Build(WriteInput(textOf(chosen))) == 0) {
            ++count;
        } else {
            chosen[i] = false;
        }
    }
    ASSERT_GE(count, 3u) << "fewer than three sections of the README build together";
    ASSERT_EQ(Build(WriteInput(textOf(chosen))), 0) << Messages_;
    ExpectMenuLeadsToHeadings(*this, "README");
}

}  // namespace

namespace {

TEST_F(MarkdownReader, OptionsThatDoNotGoWithMarkdownAreRefused) {
    struct Case {
        std::vector<std::string> Options;
        const char* Name;
        const char* Message;
    };
    const Case cases[] = {
        {{"--markdown", "--markup"}, "in.md", "--markdown goes with neither"},
        {{"--markdown", "--raw"}, "in.txt", "--markdown goes with neither"},
        {{"--title", "T"}, "in.txt", "--title and --no-contents are for --markdown"},
        {{"--no-contents"}, "in.txt", "--title and --no-contents are for --markdown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Build(WriteInput("# x\n", c.Name), c.Options), 1) << c.Message;
        EXPECT_NE(Messages_.find(c.Message), std::string::npos) << Messages_;
        EXPECT_FALSE(fs::exists(Dir_ + "/built")) << c.Message;
    }
}

// --extract gives the text as the reader shows it, the added glyphs as UTF-8.
TEST_F(MarkdownReader, ExtractGivesTheTextAsTheReaderShowsIt) {
    ASSERT_EQ(Build(WriteInput("# T\n\n- a\n\n> q\n"), {"--title", "Mine"}), 0) << Messages_;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(builder::RunBuilder({"--extract", Dir_ + "/built"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "fMine\n\x06T\x05\n\xE2\x95\x90\n\n\xE2\x96\xA0 a\n\n\xE2\x94\x82 q\n");
}

}  // namespace
