// The builder as a user runs it: files in, a runnable reader out, or an error
// and no output; and the document extracted again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docreader_version.h"
#include "tests/builder/builder_fixture.h"
#include "tools/block_image.h"
#include "tools/build_command.h"
#include "tools/messages.h"
#include "tools/text_conversion.h"

namespace {

namespace fs = std::filesystem;

class BuildCommand : public BuilderTest {};

// Takes one document through conversion, patching and a real run. The leading f allows output to a
// file, the accented e becomes the single byte 82h, {b} and {/b} become 06h and 05h, and {>two}
// becomes 0Fh followed by a line number. That number is 2 although the label stands on the third
// input line, because the header line is not counted.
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
    const std::string before = Read(Reader_);
    const std::string after = Read(Path("out"));
    ASSERT_EQ(before.size(), after.size());
    std::vector<uint8_t> bytes(before.begin(), before.end());
    // at() throws when no block was found, so a failed search ends this test instead of reading
    // outside an empty vector.
    const size_t block = builder::FindBlocks(bytes).at(0);
    EXPECT_EQ(before.substr(0, block), after.substr(0, block));
    EXPECT_EQ(before.substr(block + builder::BlockSize), after.substr(block + builder::BlockSize));
}

TEST_F(BuildCommand, ErrorsLeaveNoOutput) {
    std::vector<uint8_t> holder;
    std::string error;
    ASSERT_TRUE(builder::ReadFileUpTo(Reader_, builder::ReaderReadLimit, holder, error));
    const std::string holderText(holder.begin(), holder.end());
    const std::string twice = Write("twice", holderText + holderText);
    const std::string noBlock = Write("noblock", "just some text\n");
    // These 6,999 empty lines take only 6,999 bytes, well inside the 10,000, so it is the limit of
    // 6,998 line ends that stops them.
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
    // The sizes are counted after conversion, with the CR that ends an unfinished last line. So
    // 10,000 letters make 10,001 bytes, and 9,998 letters with the two style bytes of {b}{/b} make
    // 10,001 too. 9,999 letters would just fit unwrapped, but rows of 80 columns need 125 line
    // ends, which gives 10,124. The 999,999 letters stay below the 1,048,576 bytes that may be
    // read, so the document's size is reported and not the input's.
    const Case cases[] = {
        {"too big",
         std::string(10000, 'x'),
         {"--no-wrap"},
         "in.txt:1: error: the document is 10,001 bytes"},
        {"too big after markup",
         std::string(9998, 'x') + "{b}{/b}",
         {"--markup", "--no-wrap"},
         "1 more than the 10,000"},
        {"too big after wrapping", std::string(9999, 'x'), {}, "the document is 10,124 bytes"},
        {"far too big", std::string(999999, 'x'), {"--no-wrap"}, "the document is 1,000,000 bytes"},
        {"too many line ends", manyLines, {}, "6,999 line ends"},
        {"no code page 437 form", "ok\n\xE2\x82\xAC", {}, "in.txt:2:1: error: U+20AC"},
        {"a markup fault", "ab{c}", {"--markup"}, "in.txt:1:3: error: unknown markup {c}"},
        {"a header without a line end", "#title", {"--raw"}, "in.txt:1: error: the header line"},
        {"a glyph whose byte acts", "a \xE2\x99\xA5", {}, "in.txt:1:3: error: U+2665"},
        {"a control character in markup",
         "a\x1B[2J",
         {"--markup"},
         "in.txt:1:2: error: the control character \\x1B"},
        {"a reader too big to be one",
         "x",
         {"--reader", "/dev/zero"},
         "/dev/zero: error: cannot read the reader: it holds more than 67,108,864 bytes"},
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
        {"an option as a value", "x", {"--reader", "--markup"}, "--reader wants a value"},
    };
    for (const Case& c : cases) {
        // The output is put back to a known content for each case, so that both a write and a
        // deletion by the failing run would show below.
        Write("out", "old");
        // The case's own --reader comes later and wins.
        std::vector<std::string> args = {"--reader", Reader_};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        args.insert(args.end(), {Write("in.txt", c.Text), Path("out")});
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Status, 1) << c.What;
        EXPECT_NE(outcome.Err.find(c.Words), std::string::npos) << c.What << ": " << outcome.Err;
        EXPECT_EQ(Read(Path("out")), "old") << c.What;
    }
    // The directory holds just the files the test wrote itself, so a failed run has left no
    // temporary file beside the output.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "noblock", "out", "reader", "twice"}));

    const Outcome unreadable = Run({"--reader", Reader_, Path("absent.txt"), Path("new")});
    EXPECT_EQ(unreadable.Status, 1);
    EXPECT_NE(unreadable.Err.find("absent.txt: error: cannot read it"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("new")));
    // in.txt still holds the good text of the last case, so the missing directory is what fails
    // here.
    const Outcome unwritable = Run({"--reader", Reader_, Path("in.txt"), Path("no/dir/out")});
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Err.find("no/dir/out: error: cannot write it"), std::string::npos);
    EXPECT_EQ(Run({"--reader", Reader_, Path("in.txt")}).Status, 1);
    const Outcome endless = Run({"--reader", Reader_, "/dev/zero", Path("new")});
    EXPECT_NE(endless.Err.find("/dev/zero: error: cannot read it: it holds more than 1,048,576"),
              std::string::npos)
        << endless.Err;
    const Outcome dash = Run({"--reader", Reader_, Path("in.txt"), "-"});
    EXPECT_NE(dash.Err.find("OUTPUT - would be standard output"), std::string::npos);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "noblock", "out", "reader", "twice"}));
}

TEST_F(BuildCommand, WarningsStillBuild) {
    const std::string wide = std::string(81, 'w');
    const Outcome outcome = Build("Page\n{>9}\n" + wide + "\n", {"--markup", "--no-wrap"});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_NE(outcome.Err.find("in.txt:1: warning: the first byte 'P'"), std::string::npos);
    EXPECT_NE(outcome.Err.find("in.txt:2: warning: the link to line 9"), std::string::npos);
    EXPECT_NE(outcome.Err.find("in.txt:3: warning: the line is 81 columns"), std::string::npos);
    // The literal is split after \x0F because a hex escape takes in every hex digit that follows
    // it, and the 9 would become part of it.
    EXPECT_EQ(BuiltBlock().Text,
              "Page\r\x0F"
              "9\r" +
                  wide + "\r");

    // With --raw only CR ends a line, so the LF bytes count as characters of one single line: 4 +
    // 1 + 5 + 1 + 81 gives the 92 columns. The same lack of a CR brings the warning about the end
    // of the text.
    const Outcome raw = Build("unix\nlines\n" + wide, {"--raw"});
    EXPECT_EQ(raw.Status, 0);
    EXPECT_NE(raw.Err.find("in.txt: warning: the text holds LF bytes"), std::string::npos)
        << raw.Err;
    EXPECT_NE(raw.Err.find("in.txt:1: warning: the line is 92 columns"), std::string::npos)
        << raw.Err;
    EXPECT_NE(raw.Err.find("in.txt: warning: the text does not end with CR"), std::string::npos)
        << raw.Err;

    // In a colour byte the high digit is the background and the low digit the foreground: 11 is
    // blue on blue, 19 is light blue on blue. The status colour 70 is black on light grey and must
    // pass without a warning, which the last check of this test confirms.
    const Outcome colours = Build("x", {"--colours", "11,19,70"});
    EXPECT_EQ(colours.Status, 0);
    EXPECT_NE(colours.Err.find(
                  "warning: --colours: the normal colour 11 is blue on blue: it shows nothing"),
              std::string::npos)
        << colours.Err;
    EXPECT_NE(colours.Err.find("the highlight colour 19 is light blue on blue: it shows almost"),
              std::string::npos)
        << colours.Err;
    EXPECT_EQ(colours.Err.find("status"), std::string::npos);
}

// A line of 89 columns comes out whole on two rows; a label link below it
// still finds its line.
TEST_F(BuildCommand, WideLinesAreWrapped) {
    const std::string words =
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
        "eiusmod tempor incididunt";
    // The test rests on the line being wider than 80 columns. Up to "tempor" it takes 78, and the
    // next word with its space would bring it to 89, so the break falls there. The label's line
    // moves from 3 to 4 and the link must carry the 4, which means that labels get their numbers
    // from the wrapped text.
    ASSERT_EQ(words.size(), 89u);
    const Outcome outcome = Build("{>end}\n" + words + "\n{#end}end\n", {"--markup"});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "");
    EXPECT_EQ(BuiltBlock().Text,
              "\x0F"
              "4\rLorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
              "tempor\rincididunt\rend\r");
}

TEST_F(BuildCommand, EveryErrorIsReportedUpToALimit) {
    const Outcome five = Build("{x}\n\xE2\x82\xAC {>none}\n{#1}\n\x07\n", {"--markup"});
    EXPECT_EQ(five.Status, 1);
    const std::string p = Path("in.txt");
    EXPECT_EQ(five.Err, p + ":1:1: error: unknown markup {x} (write {{ for a {)\n" + p +
                            ":2:1: error: U+20AC '\xE2\x82\xAC' has no code page 437 form\n" + p +
                            ":2:3: error: the link {>none} names no label; define it with "
                            "{#none}\n" +
                            p + ":3:1: error: the label {#1} needs a letter in its name\n" + p +
                            ":4:1: error: the control character \\x07 is no text; to show its "
                            "glyph write U+2022 '\xE2\x80\xA2', and for highlights and links the "
                            "markup {b} {u} {i} {>42}\n");
    EXPECT_FALSE(fs::exists(Path("out")));

    std::string many;
    for (int i = 0; i < 25; ++i) {
        many += "{x}\n";
    }
    const Outcome limited = Build(many, {"--markup"});
    EXPECT_EQ(limited.Status, 1);
    EXPECT_NE(limited.Err.find(":20:1: error"), std::string::npos);
    EXPECT_EQ(limited.Err.find(":21:1: error"), std::string::npos);
    EXPECT_NE(limited.Err.find("in.txt: and 5 more errors (25 in all)"), std::string::npos);
}

TEST_F(BuildCommand, TooLongNamesTheLineWhereTheLimitFalls) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += std::string(79, 'x') + "\n";
    }
    const Outcome outcome = Build(text);
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_NE(outcome.Err.find("in.txt:126: error: the document is 16,000 bytes after conversion, "
                               "6,000 more than the 10,000 that fit: it passes 10,000 bytes in "
                               "this line, and 74 lines follow it"),
              std::string::npos)
        << outcome.Err;
}

// Messages never carry a control byte of the input or a file name.
TEST_F(BuildCommand, MessagesShowControlBytesEscaped) {
    // The first line holds terminal sequences inside braces; echoed as they are, they would act on
    // the terminal that shows the message. The accented e in the last markup is ordinary text and
    // must come out unchanged.
    const Outcome markup = Build("{\x1B]0;pwned\x07\x1B[2J}\n\xC2\x9D\n{#\xC3\xA9}x", {"--markup"});
    EXPECT_EQ(markup.Status, 1);
    EXPECT_NE(markup.Err.find("unknown markup {\\x1B]0;pwned\\x07\\x1B[2J}"), std::string::npos)
        << markup.Err;
    EXPECT_NE(markup.Err.find("U+009D has no code page 437 form"), std::string::npos);
    EXPECT_NE(markup.Err.find("unknown markup {#\xC3\xA9}"), std::string::npos) << markup.Err;
    const std::string named = Write("bad\x1B[2Jname", "x");
    const Outcome file = Run({"--reader", named, Path("in.txt"), Path("out")});
    EXPECT_NE(file.Err.find("bad\\x1B[2Jname: error: no document block"), std::string::npos)
        << file.Err;
    for (const Outcome& o : {markup, file}) {
        // The loop variable is unsigned because the bytes of UTF-8 characters from 80h up would be
        // negative in a signed char and fail the check. U+009D is made of two such bytes, so the
        // loop cannot notice it and it is searched for separately.
        for (unsigned char c : o.Err) {
            EXPECT_TRUE(c >= 0x20 || c == '\n') << int(c);
        }
        EXPECT_EQ(o.Err.find("\xC2\x9D"), std::string::npos);
    }
    // Each character that shows nothing of its own is named, up to the ends
    // of its range; its neighbours that do show stay as they are.
    const struct {
        const char* Text;
        const char* Shown;
    } characters[] = {
        {"\xC2\x80", "U+0080"},
        {"\xC2\x9F", "U+009F"},
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xE2\x80\x8A", "\xE2\x80\x8A"},
        {"\xE2\x80\x8B", "U+200B"},
        {"\xE2\x80\x8F", "U+200F"},
        {"\xE2\x80\xA8", "U+2028"},
        {"\xE2\x80\xAE", "U+202E"},
        {"\xE2\x81\xA0", "U+2060"},
        {"\xE2\x81\xAF", "U+206F"},
        {"\xE2\x81\xB0", "\xE2\x81\xB0"},
        {"\xEF\xBB\xBF", "U+FEFF"},
        {"\x7F", "\\x7F"},
        {"\xFF", "\\xFF"},
    };
    for (const auto& c : characters) {
        EXPECT_EQ(builder::Printable(c.Text), c.Shown) << c.Shown;
    }
}

TEST_F(BuildCommand, FlagsFromOptionsOrFromTheHeader) {
    struct Case {
        std::string Text;
        std::vector<std::string> Options;
        uint8_t Print;
        uint8_t File;
        bool Note;
    };
    // A header on the first line outweighs the options: fTitle with --print gives output to a file
    // and no printing, with a note. FTitle with --file brings no note because both ask for the
    // same. Text such as "body" is no header, and there the options decide.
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
    // The build starts from the reader again and not from the earlier output, so the delivered
    // colours are back.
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
    // An empty last field means that the input comes back byte for byte. Where it is filled, the
    // conversion has lost something: CR LF against LF, a missing last line end, or a label's name,
    // of which only the line number is stored. The raw case gives its length, 8, because the text
    // holds a null byte at which a plain literal would end.
    const Case cases[] = {
        {"plain UTF-8", "#T\n\tK\xC3\xB6ln \xE2\x94\x82 {x}\n\nend\n", "", ""},
        {"a last line without a line end gets one", "#T\nend", "", "#T\nend\n"},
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

// Every PC glyph, 01h..1Fh and 7Fh included, comes back as it went in.
TEST_F(BuildCommand, EveryGlyphSurvivesTheRoundTrip) {
    std::string title = "#";
    std::string body;
    for (int c = 1; c < 256; ++c) {
        const std::string glyph = builder::Cp437ToUtf8(std::string(1, static_cast<char>(c)), true);
        // Tab and CR are left out because they work as layout and not as glyphs, and { because
        // --markup would take it as the start of markup. The body also leaves out 3 to 6, 15, 16
        // and 17, whose glyphs are refused there since their bytes act; in the header line they
        // are plain glyphs.
        if (c != '\t' && c != '\r' && c != '{') {
            title += glyph;
        }
        if (c != '\t' && c != '\r' && c != '{' && c != 3 && c != 4 && c != 5 && c != 6 && c != 15 &&
            c != 16 && c != 17) {
            body += glyph;
            // A glyph adds at most three bytes, so on passing a multiple of 60 the remainder is 0,
            // 1 or 2 and no step can jump over it. This keeps each line short of the 80 columns,
            // where wrapping would add line ends that the input did not have.
            if (body.size() % 60 < 3) {
                body += "\n";
            }
        }
    }
    const std::string text = title + "\n" + body + "\n";
    for (const char* mode : {"", "--markup"}) {
        std::vector<std::string> options;
        if (*mode != 0) {
            options.push_back(mode);
        }
        const Outcome built = Build(text, options);
        ASSERT_EQ(built.Status, 0) << mode << built.Err;
        options.insert(options.begin(), {"--extract", Path("out")});
        EXPECT_EQ(Run(options).Out, text) << mode;
    }
}

TEST_F(BuildCommand, ExtractToATerminalCarriesNoControlBytes) {
    const std::string raw =
        "#\x03T\r\x1B]52;c;x\x07\x03u\x04\x0F"
        "1\n";
    ASSERT_EQ(Build(raw + std::string(1, '\0'), {"--raw"}).Status, 0);
    // Repeating --extract changes nothing, so the second round is the plain mode with as many
    // arguments as the first.
    for (const char* mode : {"--markup", "--extract"}) {
        std::ostringstream out;
        std::ostringstream err;
        // The last argument tells RunBuilder that standard output is a terminal. The acting bytes
        // then have to give way to glyphs or markup, and ESC shows as an arrow.
        ASSERT_EQ(builder::RunBuilder({"--extract", Path("out"), mode}, out, err, true), 0);
        for (unsigned char c : out.str()) {
            EXPECT_TRUE(c >= 0x20 || c == '\n') << mode << " " << int(c);
        }
        EXPECT_NE(out.str().find("\xE2\x86\x90]52;c;x"), std::string::npos) << mode;  // ESC as ←
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(builder::RunBuilder({"--extract", Path("out"), "--raw"}, out, err, true), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("not to a terminal"), std::string::npos);
    // Not to a terminal, the acting bytes stay for the way back.
    const std::string forTheWayBack =
        "#\xE2\x99\xA5T\n\xE2\x86\x90]52;c;x\xE2\x80\xA2\x03u\x04\x0F"
        "1\xE2\x97\x99" +
        std::string(1, '\0');
    // In the header 03h comes back as a heart, as it does not act there, while 03h, 04h and 0Fh in
    // the body stay as bytes. 07h and the LF, which is no line end in this document, become their
    // glyphs.
    EXPECT_EQ(Run({"--extract", Path("out")}).Out, forTheWayBack);
    // A named OUTPUT is a file, never the terminal, whatever standard output is.
    std::ostringstream unused;
    EXPECT_EQ(builder::RunBuilder({"--extract", Path("out"), Path("back.txt")}, unused, err, true),
              0)
        << err.str();
    EXPECT_EQ(Read(Path("back.txt")), forTheWayBack);
}

TEST_F(BuildCommand, ExtractTakesItsReaderAndOutputAsFiles) {
    ASSERT_EQ(Build("text\n").Status, 0);
    const Outcome raw = Run({"--extract", "--raw", Path("out"), Path("back")});
    EXPECT_EQ(raw.Status, 0) << raw.Err;
    EXPECT_EQ(Read(Path("back")), "text\r");
    const Outcome dashed = Run({"--extract", Path("out"), "-"});
    EXPECT_EQ(dashed.Out, "text\n");
    // Writing here would replace the built reader with its own text.
    const Outcome itself = Run({"--extract", Path("out"), Path("out")});
    EXPECT_EQ(itself.Status, 1);
    EXPECT_NE(itself.Err.find("same file as the reader"), std::string::npos);
    EXPECT_EQ(Run({"--extract", Path("out"), "--colours", "1,2,3"}).Status, 1);
    EXPECT_EQ(Run({"--extract", Write("plain", "no block")}).Status, 1);
    const Outcome endless = Run({"--extract", "/dev/zero"});
    EXPECT_NE(endless.Err.find("it holds more than 67,108,864 bytes"), std::string::npos);
}

TEST_F(BuildCommand, AFullStandardOutputIsAnError) {
    ASSERT_EQ(Build("text\n").Status, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--extract", Path("out")}, std::vector<std::string>{"--help"}}) {
        // /dev/full accepts the open and fails the write for want of space. The few bytes of the
        // document fit in the stream's buffer, so the failure appears only when it is flushed, and
        // the status must be decided after that.
        std::ofstream full("/dev/full");
        std::ostringstream err;
        EXPECT_EQ(builder::RunBuilder(args, full, err), 1) << args[0];
        EXPECT_NE(err.str().find("cannot write to standard output"), std::string::npos) << args[0];
    }
}

TEST_F(BuildCommand, HelpDescribesEveryOption) {
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.Status, 0);
    for (const char* word : {"--reader",
                             "--markup",
                             "--raw",
                             "--colours",
                             "--print",
                             "--file",
                             "--extract",
                             "{b}",
                             "{u}",
                             "{i}",
                             "{>42}",
                             "{#name}",
                             "{>name}",
                             "{{",
                             "10,000",
                             "6,998",
                             "80 columns",
                             "--no-wrap",
                             "--preview",
                             "LF, CR LF or a lone CR",
                             "FILE:LINE:COLUMN",
                             "1 MiB",
                             "64 MiB",
                             "symbolic link"}) {
        EXPECT_NE(outcome.Out.find(word), std::string::npos) << word;
    }
}

// The program itself: standard input as INPUT, and the reader beside it as
// the default.
TEST_F(BuildCommand, ProgramReadsStandardInputAndFindsItsReader) {
    // With both programs copied into one directory and no --reader given, the builder has to look
    // beside itself.
    fs::copy_file(BUILDER_PROGRAM, Path("docreader-build"));
    fs::copy_file(Reader_, Path("docreader"));
    Write("in.txt", "read from stdin\n");
    const std::string command =
        Path("docreader-build") + " - " + Path("out") + " < " + Path("in.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(RunBuilt(), "flags 0 0 links 0 colours 0F 0E 70\nread from stdin\r");

    // "-" is standard input for an option's value too: the reader here.
    Write("in.txt", "reader from stdin\n");
    const std::string readerFromStdin = Path("docreader-build") + " --reader - " + Path("in.txt") +
                                        " " + Path("out") + " < " + Reader_;
    ASSERT_EQ(std::system(readerFromStdin.c_str()), 0);
    EXPECT_EQ(RunBuilt(), "flags 0 0 links 0 colours 0F 0E 70\nreader from stdin\r");

    // After -- every name is a file, one that starts with - too.
    Write("-in.txt", "a dashed name\n");
    // The cd is needed because a name with its directory in front would not start with the dash
    // under test.
    const std::string dashed =
        "cd " + Path("") + " && ./docreader-build -- -in.txt " + Path("out") + " 2>&1";
    ASSERT_EQ(std::system(dashed.c_str()), 0);
    EXPECT_EQ(RunBuilt(), "flags 0 0 links 0 colours 0F 0E 70\na dashed name\r");
}

TEST_F(BuildCommand, VersionOnStandardOutput) {
    const Outcome outcome = Run({"--version"});
    EXPECT_EQ(outcome.Status, 0);
    // The version is joined to its neighbours as adjacent literals, so DOCREADER_VERSION has to be
    // a string literal; a variable would not compile here.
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
        // Clearing the prefix keeps a reader of one layout from being found in the next.
        fs::remove_all(root);
        fs::create_directories(root + "/bin");
        fs::copy_file(BUILDER_PROGRAM, root + "/bin/docreader-build");
        const fs::path bare = fs::path(root + "/bin") / DOCREADER_INSTALLED_READER;
        if (layout.BareReader) {
            fs::create_directories(bare.parent_path());
            fs::copy_file(Reader_, bare);
        }
        if (layout.Beside != nullptr) {
            // This text holds no block, so the build can succeed only if the bare reader was taken
            // first.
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
        // The next layout must not find the program built here; when nothing was built, remove
        // finds no file and does not fail.
        fs::remove(Path("out"));
    }
}

}  // namespace
