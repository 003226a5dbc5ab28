// The builder as a user runs it: files in, a runnable reader out, or an error
// and no output; and the document extracted again.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docreader_version.h"
#include "tools/block_image.h"
#include "tools/build_command.h"
#include "tools/file_io.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int Status;
    std::string Out;
    std::string Err;
};

class BuildCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/docreader-build-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        reader_ = Path("reader");
        fs::copy_file(BLOCK_HOLDER, reader_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string Write(const std::string& name, const std::string& content) const {
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    Outcome Run(std::vector<std::string> args) const {
        std::ostringstream out;
        std::ostringstream err;
        const int status = builder::RunBuilder(args, out, err);
        return {status, out.str(), err.str()};
    }

    // Builds `text` with the test reader into "out" and returns the outcome.
    Outcome Build(const std::string& text, std::vector<std::string> options = {}) const {
        options.insert(options.end(), {"--reader", reader_, Write("in.txt", text), Path("out")});
        return Run(options);
    }

    builder::BlockContents BuiltBlock() const {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_TRUE(builder::ReadWholeFile(Path("out"), file, error));
        const auto blocks = builder::FindBlocks(file);
        builder::BlockContents contents;
        EXPECT_EQ(blocks.size(), 1u);
        if (blocks.size() == 1) {
            EXPECT_TRUE(builder::ReadBlock(file, blocks[0], contents, error)) << error;
        }
        return contents;
    }

    // What a built program prints of its own block when it runs.
    std::string RunBuilt() const {
        std::string shown;
        FILE* pipe = popen(Path("out").c_str(), "r");
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            shown.append(buffer, got);
        }
        EXPECT_EQ(pclose(pipe), 0);
        return shown;
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    std::string reader_;
};

TEST_F(BuildCommand, BuiltProgramRunsWithTheNewDocument) {
    const Outcome outcome =
        Build("fMy title\nCaf\xC3\xA9 {b}1{/b}{>two}\n{#two}second\n", {"--markup"});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "");
    EXPECT_EQ(RunBuilt(),
              "flags 0 1 links 0 colours 0F 0E 70\n"
              "fMy title\rCaf\x82 \x06"
              "1\x05\x0F"
              "2\rsecond\r");
    struct stat info;
    ASSERT_EQ(stat(Path("out").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    // Nothing outside the block differs from the reader it was copied from.
    const std::string before = Read(reader_);
    const std::string after = Read(Path("out"));
    ASSERT_EQ(before.size(), after.size());
    std::vector<uint8_t> bytes(before.begin(), before.end());
    const size_t block = builder::FindBlocks(bytes).at(0);
    EXPECT_EQ(before.substr(0, block), after.substr(0, block));
    EXPECT_EQ(before.substr(block + builder::BlockSize), after.substr(block + builder::BlockSize));
}

TEST_F(BuildCommand, ErrorsLeaveNoOutput) {
    std::vector<uint8_t> holder;
    std::string error;
    ASSERT_TRUE(builder::ReadWholeFile(reader_, holder, error));
    const std::string holderText(holder.begin(), holder.end());
    const std::string twice = Write("twice", holderText + holderText);
    const std::string noBlock = Write("noblock", "just some text\n");
    std::string manyLines;
    for (int i = 0; i < 6999; ++i) {
        manyLines += "\n";
    }
    struct Case {
        const char* What;
        std::string Text;
        std::vector<std::string> Options;
        std::string Words;
    };
    const Case cases[] = {
        {"too big", std::string(10001, 'x'), {}, "in.txt: error: the document is 10,001 bytes"},
        {"too big after markup",
         std::string(9999, 'x') + "{b}{/b}",
         {"--markup"},
         "1 more than the 10,000"},
        {"too many line ends", manyLines, {}, "6,999 line ends"},
        {"no code page 437 form", "ok\n\xE2\x82\xAC", {}, "in.txt:2:1: error: U+20AC"},
        {"a markup fault", "ab{c}", {"--markup"}, "in.txt:1:3: error: unknown markup {c}"},
        {"a header without a line end", "#title", {}, "in.txt:1: error: the header line"},
        {"an unreadable reader",
         "x",
         {"--reader", Path("missing")},
         "missing: error: cannot read the reader: No such file"},
        {"a reader without a block",
         "x",
         {"--reader", noBlock},
         "noblock: error: no document block in it"},
        {"a reader with two blocks",
         "x",
         {"--reader", twice},
         "twice: error: 2 document blocks in it"},
        {"bad colours", "x", {"--colours", "0F,0E"}, "--colours wants three hex bytes"},
        {"colours out of range", "x", {"--colours", "100,0E,70"}, "not '100,0E,70'"},
        {"raw with markup", "x", {"--raw", "--markup"}, "--raw and --markup"},
        {"an unknown option", "x", {"--bold"}, "unknown option --bold"},
    };
    for (const Case& c : cases) {
        Write("out", "old");
        // The case's own --reader comes later and wins.
        std::vector<std::string> args = {"--reader", reader_};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        args.insert(args.end(), {Write("in.txt", c.Text), Path("out")});
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Status, 1) << c.What;
        EXPECT_NE(outcome.Err.find(c.Words), std::string::npos) << c.What << ": " << outcome.Err;
        EXPECT_EQ(Read(Path("out")), "old") << c.What;
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "noblock", "out", "reader", "twice"}));

    const Outcome unreadable = Run({"--reader", reader_, Path("absent.txt"), Path("new")});
    EXPECT_EQ(unreadable.Status, 1);
    EXPECT_NE(unreadable.Err.find("absent.txt: error: cannot read it"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("new")));
    const Outcome unwritable = Run({"--reader", reader_, Path("in.txt"), Path("no/dir/out")});
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Err.find("no/dir/out: error: cannot write it"), std::string::npos);
    EXPECT_EQ(Run({"--reader", reader_, Path("in.txt")}).Status, 1);
}

TEST_F(BuildCommand, WarningsStillBuild) {
    const Outcome outcome = Build("Page\n{>9}\n" + std::string(81, 'w') + "\n", {"--markup"});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_NE(outcome.Err.find("in.txt:1: warning: the first byte 'P'"), std::string::npos);
    EXPECT_NE(outcome.Err.find("in.txt:2: warning: the link to line 9"), std::string::npos);
    EXPECT_NE(outcome.Err.find("in.txt:3: warning: the line is 81 columns"), std::string::npos);
    EXPECT_EQ(BuiltBlock().Text.substr(0, 5), "Page\r");

    const Outcome raw = Build("unix\nlines\n", {"--raw"});
    EXPECT_EQ(raw.Status, 0);
    EXPECT_NE(raw.Err.find("in.txt: warning: the text holds LF bytes"), std::string::npos)
        << raw.Err;
}

TEST_F(BuildCommand, FlagsFromOptionsOrFromTheHeader) {
    struct Case {
        std::string Text;
        std::vector<std::string> Options;
        uint8_t Print;
        uint8_t File;
        bool Note;
    };
    const Case cases[] = {
        {"body\n", {}, 0, 0, false},          {"body\n", {"--print"}, 1, 0, false},
        {"body\n", {"--file"}, 0, 1, false},  {"body\n", {"--print", "--file"}, 1, 1, false},
        {"pTitle\n", {}, 1, 0, false},        {"fTitle\n", {"--print"}, 0, 1, true},
        {"#Title\n", {"--file"}, 0, 0, true}, {"FTitle\n", {"--file"}, 0, 1, false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Build(c.Text, c.Options);
        ASSERT_EQ(outcome.Status, 0) << c.Text << outcome.Err;
        const auto block = BuiltBlock();
        EXPECT_EQ(block.PrintAllowed, c.Print) << c.Text;
        EXPECT_EQ(block.FileAllowed, c.File) << c.Text;
        EXPECT_EQ(outcome.Err.find("decides about printing") != std::string::npos, c.Note)
            << c.Text << outcome.Err;
    }
}

TEST_F(BuildCommand, ColoursAsGivenOrAsDelivered) {
    ASSERT_EQ(Build("x", {"--colours", "1f,E,30"}).Status, 0);
    auto block = BuiltBlock();
    EXPECT_EQ(block.Colour.Normal, 0x1F);
    EXPECT_EQ(block.Colour.Highlight, 0x0E);
    EXPECT_EQ(block.Colour.Status, 0x30);
    ASSERT_EQ(Build("x").Status, 0);
    block = BuiltBlock();
    EXPECT_EQ(block.Colour.Normal, 0x0F);
    EXPECT_EQ(block.Colour.Highlight, 0x0E);
    EXPECT_EQ(block.Colour.Status, 0x70);
}

TEST_F(BuildCommand, ExtractGivesTheInputBack) {
    struct Case {
        const char* What;
        std::string Input;
        std::string Mode;  // "", "--markup" or "--raw"
        std::string Extracted;
    };
    const Case cases[] = {
        {"plain UTF-8", "#T\n\tK\xC3\xB6ln \xE2\x94\x82 {x}\n\nend", "", ""},
        {"CR LF comes back as LF", "a\r\nb\r\n", "", "a\nb\n"},
        {"markup", "fT\n{b}1{/b}{>2} {u}u{/u} {i}i{/i} {{ \xC3\xA9\nsecond\n", "--markup", ""},
        {"labels come back as numbers", "{>s}\n{#s}x\n", "--markup", "{>2}\nx\n"},
        {"raw bytes",
         std::string("p\x82\x0F"
                     "1\n\r\x00\xFF",
                     8),
         "--raw", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options;
        if (!c.Mode.empty()) {
            options.push_back(c.Mode);
        }
        ASSERT_EQ(Build(c.Input, options).Status, 0) << c.What;
        std::vector<std::string> extract = {"--extract", Path("out")};
        extract.insert(extract.end(), options.begin(), options.end());
        const Outcome toStdout = Run(extract);
        EXPECT_EQ(toStdout.Status, 0) << c.What << toStdout.Err;
        const std::string expected = c.Extracted.empty() ? c.Input : c.Extracted;
        EXPECT_EQ(toStdout.Out, expected) << c.What;
        extract.push_back(Path("back.txt"));
        ASSERT_EQ(Run(extract).Status, 0) << c.What;
        EXPECT_EQ(Read(Path("back.txt")), expected) << c.What;
    }
}

TEST_F(BuildCommand, ExtractWarnsAboutLineFeedBytes) {
    ASSERT_EQ(Build("a\nb", {"--raw"}).Status, 0);
    const Outcome outcome = Run({"--extract", Path("out")});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_NE(outcome.Err.find("warning: the document holds LF bytes"), std::string::npos);
    EXPECT_EQ(Run({"--extract", Path("out"), "--colours", "1,2,3"}).Status, 1);
    EXPECT_EQ(Run({"--extract", Write("plain", "no block")}).Status, 1);
}

TEST_F(BuildCommand, HelpDescribesEveryOption) {
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.Status, 0);
    for (const char* word :
         {"--reader", "--markup", "--raw", "--colours", "--print", "--file", "--extract", "{b}",
          "{u}", "{i}", "{>42}", "{#name}", "{>name}", "{{", "10,000", "6,998", "80 columns"}) {
        EXPECT_NE(outcome.Out.find(word), std::string::npos) << word;
    }
}

// The program itself: standard input as INPUT, and the reader beside it as
// the default.
TEST_F(BuildCommand, ProgramReadsStandardInputAndFindsItsReader) {
    fs::copy_file(BUILDER_PROGRAM, Path("docreader-build"));
    fs::copy_file(reader_, Path("docreader"));
    Write("in.txt", "read from stdin\n");
    const std::string command =
        Path("docreader-build") + " - " + Path("out") + " < " + Path("in.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(RunBuilt(), "flags 0 0 links 0 colours 0F 0E 70\nread from stdin\r");
}

TEST_F(BuildCommand, VersionOnStandardOutput) {
    const Outcome outcome = Run({"--version"});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Out, "docreader-build " DOCREADER_VERSION "\n");
    EXPECT_EQ(outcome.Err, "");
}

// Without --reader an installed builder copies the bare reader installed
// with it (found relative to its own directory) before a docreader beside
// it; a builder with neither names the docreader it looked for.
TEST_F(BuildCommand, ProgramFindsTheInstalledBareReader) {
    struct Layout {
        const char* What;
        bool BareReader;
        const char* Beside;  // what bin/docreader holds; nullptr: no such file
        bool Builds;
    };
    const Layout layouts[] = {
        {"installed: bare reader only", true, nullptr, true},
        {"the bare reader before a docreader beside", true, "not a reader", true},
        {"neither", false, nullptr, false},
    };
    for (const Layout& layout : layouts) {
        const std::string root = Path("prefix");
        fs::remove_all(root);
        fs::create_directories(root + "/bin");
        fs::copy_file(BUILDER_PROGRAM, root + "/bin/docreader-build");
        const fs::path bare = fs::path(root + "/bin") / DOCREADER_INSTALLED_READER;
        if (layout.BareReader) {
            fs::create_directories(bare.parent_path());
            fs::copy_file(reader_, bare);
        }
        if (layout.Beside != nullptr) {
            Write("prefix/bin/docreader", layout.Beside);
        }
        const std::string command = root + "/bin/docreader-build " +
                                    Write("in.txt", "installed\n") + " " + Path("out") + " 2>" +
                                    Path("err");
        const int status = std::system(command.c_str());
        if (layout.Builds) {
            EXPECT_EQ(status, 0) << layout.What << ": " << Read(Path("err"));
            EXPECT_EQ(RunBuilt(), "flags 0 0 links 0 colours 0F 0E 70\ninstalled\r") << layout.What;
        } else {
            EXPECT_NE(status, 0) << layout.What;
            EXPECT_NE(Read(Path("err")).find(root + "/bin/docreader: "), std::string::npos)
                << layout.What << ": " << Read(Path("err"));
        }
        fs::remove(Path("out"));
    }
}

}  // namespace
