// The Markdown path from text to the reader's lines: each construct with the
// style codes and link marks it becomes, the re-flow at its edges, the
// warnings for what the reader cannot show, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/markdown.h"
#include "tools/markdown_tree.h"

namespace {

using builder::Diagnostic;

// The style codes and the glyph bytes the layout adds, spelled out.
const std::string B = "\x06", b = "\x05", I = "\x10", i = "\x11", U = "\x03", u = "\x04";
// In a document the mark is followed directly by the digits of a target, so an expected link reads
// Link + "3" and then the text it belongs to.
const std::string Link = "\x0F";
// These are single chars, so expected lines wrap them as std::string(1, Square) or add them to a
// std::string. A char plus a string literal would be pointer arithmetic, not text.
const char Square = '\xFE', Dot = '\xFA', Bar = '\xB3', Single = '\xC4', Double = '\xCD';

// One run of the converter, cut up for comparison: the header line apart from the body, and the
// lines without their '\r'. Body[0] is the line that links call 1.
struct Laid {
    bool Ok = false;
    std::string Header;
    std::vector<std::string> Body;
    std::vector<Diagnostic> Errors;
    std::vector<Diagnostic> Warnings;

    // Gives one "line:column message" row per warning, which serves as failure output, as text to
    // search, and, when empty, as proof that there was no warning.
    std::string AllWarnings() const {
        std::string all;
        for (const Diagnostic& d : Warnings) {
            all += std::to_string(d.Line) + ":" + std::to_string(d.Column) + " " + d.Message + "\n";
        }
        return all;
    }
};

// Runs the converter and splits its document at each '\r'. The line table it also fills is dropped
// here, and the default settings leave the title to the text and the contents menu on.
Laid Lay(const std::string& markdown, builder::MarkdownSettings settings = {}) {
    Laid laid;
    std::string document;
    std::vector<unsigned> lines;
    laid.Ok = builder::MarkdownToDocument(markdown, settings, document, lines, laid.Errors,
                                          laid.Warnings);
    size_t start = 0;
    bool first = true;
    // A line counts when its '\r' is found, so text after the last '\r' would be left out.
    // "fT\rone\rtwo\r" gives the header "fT" and the body {"one", "two"}, and an empty line stays
    // as an empty string.
    for (size_t end = document.find('\r'); end != std::string::npos;
         start = end + 1, end = document.find('\r', start)) {
        (first ? laid.Header : (laid.Body.emplace_back(), laid.Body.back())) =
            document.substr(start, end - start);
        first = false;
    }
    return laid;
}

// The tests share no state through this fixture; it exists for the check before each one.
class Markdown : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so a build without the parser
        // reports skipped tests instead of failed ones.
        if (!builder::MarkdownAvailable()) {
            GTEST_SKIP() << "built without md4c";
        }
    }
};

// Name goes into the failure message alone. Body is the whole expected body, so an extra blank
// line at either end fails the case too.
struct LayoutCase {
    const char* Name;
    std::string Markdown;
    std::vector<std::string> Body;
};

// Compares bodies as a whole and requires success; the header and the warnings of these cases are
// not looked at.
TEST_F(Markdown, EachConstructBecomesTheReadersLines) {
    // The middle word fills a row of 80 exactly, so it has to stand uncut on a row of its own with
    // its neighbours above and below.
    const std::string wide = "a " + std::string(80, 'w') + " z";
    // Widths count columns, and style codes take none. 39 + 1 + 40 makes 80, so those two words
    // share a row and "c" moves down. A table column is its widest cell plus a blank on each side:
    // "ccc" gives 5 rule glyphs, "bb" gives 4, and the codes around a bold head cell are not
    // counted. The rule under a level-2 heading is as long as its text, 7 for "Install".
    const LayoutCase cases[] = {
        {"emphasis",
         "a *b* **c** `d`",
         {"a " + I + "b" + i + " " + B + "c" + b + " " + U + "d" + u}},
        // One switch-off ends every highlight on screen: what stays on comes back.
        {"nested", "**a *b* c**", {B + "a " + I + "b" + i + B + " c" + b}},
        {"soft break joins", "one\ntwo", {"one two"}},
        {"hard break stays", "one  \ntwo", {"one", "two"}},
        {"heading 2", "## Install", {B + "Install" + b, std::string(7, Single)}},
        {"heading 3", "### Sub", {B + "Sub" + b}},
        {"blank before a heading", "text\n## H", {"text", "", B + "H" + b, std::string(1, Single)}},
        {"bullets by level",
         "- a\n  - b\n    - c",
         {std::string(1, Square) + " a", "  - b", std::string("    ") + Dot + " c"}},
        {"ordered", "3. x\n4. y", {"3. x", "4. y"}},
        {"tasks", "- [ ] a\n- [x] b", {"[ ] a", "[x] b"}},
        {"loose list",
         "- a\n\n- b",
         {std::string(1, Square) + " a", "", std::string(1, Square) + " b"}},
        {"tab in a list item", "- a\tb", {std::string(1, Square) + " a b"}},
        {"quote", "> a\n> b", {std::string(1, Bar) + " a b"}},
        {"quote of two paragraphs",
         "> a\n>\n> b",
         {std::string(1, Bar) + " a", std::string(1, Bar), std::string(1, Bar) + " b"}},
        {"rule", "a\n\n---", {"a", "", std::string(80, Single)}},
        {"code", "```\nx  y\n\n z\n```", {"  x  y", "", "   z"}},
        {"image", "![the logo](logo.png)", {"[image: the logo]"}},
        {"image without text", "![](logo.png)", {"[image]"}},
        {"address once a paragraph", "[a](http://x.org) [b](http://x.org)", {"a <http://x.org> b"}},
        {"autolink", "<http://x.org>", {"http://x.org"}},
        {"html line break", "a<br>b", {"a", "b"}},
        {"entities", "&amp; &#65; &#x42;", {"& A B"}},
        {"word of 80 columns", wide, {"a", std::string(80, 'w'), "z"}},
        {"two words that end at column 80",
         std::string(39, 'a') + " " + std::string(40, 'b') + " c",
         {std::string(39, 'a') + " " + std::string(40, 'b'), "c"}},
        {"word of 81 columns", std::string(81, 'w'), {std::string(80, 'w'), "w"}},
        {"table",
         "| a | bb |\n|:--|--:|\n| ccc | d |",
         {"\xDA\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF",
          "\xB3 " + B + "a" + b + "   \xB3 " + B + "bb" + b + " \xB3",
          "\xC3\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4", "\xB3 ccc \xB3  d \xB3",
          "\xC0\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9"}},
        {"centred cell",
         "| abc |\n|:-:|\n| x |",
         {"\xDA\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 " + B + "abc" + b + " \xB3",
          "\xC3\xC4\xC4\xC4\xC4\xC4\xB4", "\xB3  x  \xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"}},
    };
    for (const LayoutCase& c : cases) {
        const Laid laid = Lay(c.Markdown);
        EXPECT_TRUE(laid.Ok) << c.Name;
        // Continues after a mismatch, so one run lists each construct that changed.
        EXPECT_EQ(laid.Body, c.Body) << c.Name;
    }
}

TEST_F(Markdown, TheFirstLevelOneHeadingIsTheTitleUnlessOneIsGiven) {
    Laid laid = Lay("# My tool\n\ntext");
    // The leading 'f' is the header letter used when the settings name none; the title follows it
    // without a blank.
    EXPECT_EQ(laid.Header, "fMy tool");
    // The heading that became the title leaves nothing in the body, neither its rule nor the blank
    // line after it.
    EXPECT_EQ(laid.Body, (std::vector<std::string>{"text"}));

    builder::MarkdownSettings given;
    given.HaveTitle = true;
    given.Title = "Other";
    given.HeaderLetter = 'p';
    laid = Lay("# My tool\n\ntext", given);
    EXPECT_EQ(laid.Header, "pOther");
    // With a title given, the level-1 heading stays in the text as a heading, and its rule is the
    // double one, as long as the 7 characters of "My tool".
    EXPECT_EQ(laid.Body,
              (std::vector<std::string>{B + "My tool" + b, std::string(7, Double), "", "text"}));

    // NamedTitle serves when the text has no level-1 heading and HaveTitle is unset.
    builder::MarkdownSettings named;
    named.NamedTitle = "notes.md";
    EXPECT_EQ(Lay("text", named).Header, "fnotes.md");
}

// A wrapped line ends its highlights and the next one opens them again, so
// that each row shows the same when drawn alone (after a scroll back).
TEST_F(Markdown, HighlightsAreClosedAtEveryWrap) {
    // This is 62 columns long. Twice with a blank between makes 125, which needs two rows: the
    // first breaks after the second "three" at column 76, since "four" would end at 81.
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    const Laid laid = Lay("**" + words + " " + words + "**");
    ASSERT_EQ(laid.Body.size(), 2u);
    // Both rows must open and close the bold themselves; a highlight carried over the wrap would
    // leave the first row without its end and the second without its start.
    for (const std::string& line : laid.Body) {
        EXPECT_EQ(line.substr(0, 1), B) << line;
        EXPECT_EQ(line.substr(line.size() - 1), b) << line;
    }
}

TEST_F(Markdown, ListItemsHangAndNestedContentIndents) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    const Laid laid = Lay("1. " + words + " " + words + "\n\n   > quoted");
    // The item takes two rows, then come a blank and the quote; the indexes below rely on at least
    // these four.
    ASSERT_GE(laid.Body.size(), 4u);
    EXPECT_EQ(laid.Body[0].substr(0, 7), "1. one ");
    EXPECT_EQ(laid.Body[1].substr(0, 3), "   ");
    // Together with the check above this pins the hang at exactly three columns, the width of "1.
    // ".
    EXPECT_NE(laid.Body[1][3], ' ');
    // The quote belongs to the item, so its bar starts at the item's text column, not at the
    // margin.
    EXPECT_EQ(laid.Body.back(), std::string("   ") + Bar + " quoted");
    for (const std::string& line : laid.Body) {
        // This text carries no style codes, so the size in bytes is the width in columns.
        EXPECT_LE(line.size(), 80u) << line;
    }
}

// Quotes and lists nested deeper than half the screen indent no further.
TEST_F(Markdown, DeepNestingKeepsHalfTheScreenForTheText) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    // A quote level takes two columns, a bar and a blank, so 44 levels would need 88, more than
    // the whole row.
    const Laid laid = Lay(std::string(44, '>') + " " + words + "\n\n" +
                          "- a\n  - b\n    - c\n      - d\n        - e\n          - f\n"
                          "            - g\n              - h\n                - i\n"
                          "                  - j\n                    - k " +
                          words);
    ASSERT_TRUE(laid.Ok);
    for (const std::string& line : laid.Body) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    // 20 bars with their blanks make 40 columns, where the indent stops although 24 more levels
    // are open.
    std::string bars;
    for (int n = 0; n < 20; ++n) {
        bars += "\xB3 ";
    }
    // The remaining 40 columns take the words up to "eight", which ends at 39; "nine" would end at
    // 44.
    EXPECT_EQ(laid.Body[0], bars + words.substr(0, 39));
}

// Code is indented by two columns and is not re-flowed, so 78 characters are the most that fit.
// The two lines stand on either side of that limit: 79 + 2 is 81 and gets cut, 78 + 2 is 80 and
// stays whole.
TEST_F(Markdown, ACodeLineTooWideIsCutWithAMarkAndAWarning) {
    const Laid laid =
        Lay("text\n\n```\n" + std::string(79, 'x') + "\n" + std::string(78, 'y') + "\n```\n");
    ASSERT_TRUE(laid.Ok);
    ASSERT_EQ(laid.Body.size(), 4u);
    // The mark takes the last column itself: 2 blanks, 77 characters and the mark make 80, so two
    // of the 79 are lost.
    EXPECT_EQ(laid.Body[2], "  " + std::string(77, 'x') + "\xAF");
    EXPECT_EQ(laid.Body[3], "  " + std::string(78, 'y'));
    ASSERT_EQ(laid.Warnings.size(), 1u) << laid.AllWarnings();
    // The place is that of the line in the Markdown source, counted with the fence above it, not
    // its place in the body.
    EXPECT_EQ(laid.Warnings[0].Line, 4u);
    EXPECT_NE(laid.Warnings[0].Message.find("81 columns"), std::string::npos);
}

// Links to headings take GitHub's anchors, repeats numbered; each leads to
// its heading's body line.
TEST_F(Markdown, LinksToHeadingsLeadToTheirLines) {
    // Three sections would bring up a contents menu, whose lines would push the headings down and
    // change the numbers expected below.
    builder::MarkdownSettings noMenu;
    noMenu.Contents = false;
    const Laid laid =
        Lay("[first](#same-name) [second](#same-name-1) [odd](#whats-new-2024)\n\n"
            "## Same name\n\n## Same name\n\n## What's new, 2024?\n",
            noMenu);
    ASSERT_TRUE(laid.Ok) << laid.AllWarnings();
    // One line of links, then three times a blank, a heading and its rule.
    ASSERT_EQ(laid.Body.size(), 10u);
    // Targets count from 1 and the body index from 0, so targets 3, 6 and 9 are Body[2], Body[5]
    // and Body[8]. The anchor of the last heading has lost its apostrophe, comma and question
    // mark, with blanks turned to hyphens.
    EXPECT_EQ(laid.Body[0], Link + "3" + U + "first" + u + " " + Link + "6" + U + "second" + u +
                                " " + Link + "9" + U + "odd" + u);
    EXPECT_EQ(laid.Body[2], B + "Same name" + b);
    EXPECT_EQ(laid.Body[5], B + "Same name" + b);
    EXPECT_EQ(laid.Body[8], B + "What's new, 2024?" + b);
    EXPECT_EQ(laid.AllWarnings(), "");
}

TEST_F(Markdown, WarningsNameWhatTheReaderCannotShow) {
    struct Case {
        const char* Markdown;
        std::vector<std::string> Body;
        const char* Warning;  // the start of the one warning, at line 1
        // The place of the first occurrence, counted from 1. For the link it is the '#' of the
        // target: "see [x](" takes columns 1 to 8, so 9.
        unsigned Column;
    };
    const Case cases[] = {
        {"see [x](#nowhere)", {"see x"}, "the link to #nowhere names no heading", 9},
        {"a ~~b~~ ~~c~~", {"a b c"}, "~~strikethrough~~ shows as plain text", 3},
        {"a <kbd>b</kbd> <kbd>c</kbd>", {"a b c"}, "HTML <kbd> is left out", 3},
        {"a \xE2\x80\x94 b \xE2\x80\x94", {"a - b -"}, "U+2014 '\xE2\x80\x94'", 3},
        {"\xE2\x80\x9Cq\xE2\x80\x9C", {"\"q\""}, "U+201C", 1},
        {"x\xE2\x80\xA6", {"x..."}, "U+2026", 2},
        {"a&nbsp;b", {"a b"}, "U+00A0", 2},
    };
    for (const Case& c : cases) {
        const Laid laid = Lay(c.Markdown);
        EXPECT_TRUE(laid.Ok) << c.Markdown;
        EXPECT_EQ(laid.Body, c.Body) << c.Markdown;
        // Several sources hold the same thing twice, so exactly one warning also shows that
        // repeats are folded together.
        ASSERT_EQ(laid.Warnings.size(), 1u) << c.Markdown << "\n" << laid.AllWarnings();
        // A search backwards from position 0 can match only at the start, so this asks whether the
        // message begins with the phrase.
        EXPECT_EQ(laid.Warnings[0].Message.rfind(c.Warning, 0), 0u) << laid.AllWarnings();
        EXPECT_EQ(laid.Warnings[0].Line, 1u) << c.Markdown;
        EXPECT_EQ(laid.Warnings[0].Column, c.Column) << c.Markdown;
    }
    // Each kind once, with its count.
    const Laid twice = Lay("a \xE2\x80\x94 b \xE2\x80\x94");
    EXPECT_NE(twice.AllWarnings().find("(2 times)"), std::string::npos);
}

// Tags go, the text between them stays and is separated from the next paragraph like any other
// block. Warnings are kept by tag name, so each of the two names has to turn up.
TEST_F(Markdown, AnHtmlBlockKeepsItsText) {
    const Laid laid = Lay("<details>\n<summary>More</summary>\n\nInside.\n\n</details>\n");
    EXPECT_EQ(laid.Body, (std::vector<std::string>{"More", "", "Inside."}));
    EXPECT_NE(laid.AllWarnings().find("HTML <details>"), std::string::npos);
    EXPECT_NE(laid.AllWarnings().find("HTML <summary>"), std::string::npos);
}

TEST_F(Markdown, CharactersWithoutAByteAreErrorsAtTheirPlace) {
    // Three kinds of failure in three constructs. The emoji has no byte at all; the heart does
    // have one in code page 437, 03h, but that is the code that starts underline; the last is a
    // raw control character inside a code block.
    const Laid laid =
        Lay("fine\n\n## ok \xF0\x9F\x98\x80\n\n- x \xE2\x99\xA5 y\n\n```\n\x1B\n```\n");
    EXPECT_FALSE(laid.Ok);
    // All three come from one run: an error does not stop the conversion, so an author sees them
    // together.
    ASSERT_EQ(laid.Errors.size(), 3u);
    EXPECT_EQ(laid.Errors[0].Line, 3u);
    // "## ok " takes columns 1 to 6, so the place counts from the start of the source line,
    // heading signs included.
    EXPECT_EQ(laid.Errors[0].Column, 7u);
    EXPECT_NE(laid.Errors[0].Message.find("U+1F600"), std::string::npos);
    EXPECT_EQ(laid.Errors[1].Line, 5u);
    EXPECT_EQ(laid.Errors[1].Column, 5u);
    EXPECT_NE(laid.Errors[1].Message.find("switches the highlight"), std::string::npos);
    EXPECT_EQ(laid.Errors[2].Line, 8u);
    EXPECT_NE(laid.Errors[2].Message.find("control character"), std::string::npos);
}

// Nothing the layout adds is a byte below 20h but the style codes, the link
// marks and the line ends: a printer and a file show every one as itself.
TEST_F(Markdown, EveryAddedByteShowsAsItself) {
    // The source is printable ASCII, so a low byte in the body comes from the layout. It calls up
    // the heading rule, three bullet levels, the quote bar, the rule, the cut mark, a table and,
    // with three sections, the contents menu.
    const Laid laid =
        Lay("# T\n\n## A\n\n- a\n  - b\n    - c\n\n> q\n\n---\n\n```\n" + std::string(90, 'x') +
            "\n```\n\n| a | b |\n|---|---|\n| c | d |\n\n## B\n\n## C\n");
    ASSERT_TRUE(laid.Ok);
    for (const std::string& line : laid.Body) {
        for (char c : line) {
            // Where char is signed, glyph bytes such as \xC4 are negative and would fail the
            // comparison with 0x20.
            const auto byte = static_cast<unsigned char>(c);
            // The italic codes are not accepted: the source has no emphasis, so finding one would
            // mean the layout adds it. Line ends never get here, as Lay has removed them.
            const bool acting = c == B[0] || c == b[0] || c == U[0] || c == u[0] || c == Link[0];
            EXPECT_TRUE(byte >= 0x20 || acting) << "byte " << unsigned(byte) << " in " << line;
        }
    }
}

TEST_F(Markdown, TheContentsMenuNumbersTheSections) {
    const std::string doc =
        "# T\n\nIntro.\n\n## One\n\n### One a\n\n## Two\n\n## Three\n\n### Three a\n";
    Laid laid = Lay(doc);
    ASSERT_TRUE(laid.Ok);
    // The number after a link mark is a body line that counts the menu itself. The menu and its
    // blank take 8 lines, "Intro." is 9, a blank 10, so "One" is on 11; its rule and a blank
    // follow, which puts "One a" on 14.
    const std::vector<std::string> menu = {
        B + "Contents" + b,
        "",
        "  " + B + "1" + b + Link + "11  One",
        "      " + B + "2" + b + Link + "14  One a",
        "  " + B + "3" + b + Link + "16  Two",
        "  " + B + "4" + b + Link + "19  Three",
        "      " + B + "5" + b + Link + "22  Three a",
        "",
        "Intro.",
    };
    EXPECT_EQ(std::vector<std::string>(laid.Body.begin(), laid.Body.begin() + 9), menu);
    // Checks the targets against the real lines: entry 1 leads to 11, which is index 10.
    EXPECT_EQ(laid.Body[10], B + "One" + b);
    EXPECT_EQ(laid.Body[13], B + "One a" + b);
    EXPECT_EQ(laid.Body[21], B + "Three a" + b);

    builder::MarkdownSettings none;
    none.Contents = false;
    EXPECT_EQ(Lay(doc, none).Body[0], "Intro.");
    // Under --title the one level-1 heading heads the text: its level-2
    // headings are the sections.
    builder::MarkdownSettings titled;
    titled.HaveTitle = true;
    titled.Title = "T";
    EXPECT_EQ(Lay("# All\n\n## A\n\n## B\n\n## C\n", titled).Body[0], B + "Contents" + b);
    // Two sections are no menu.
    EXPECT_EQ(Lay("## One\n\n## Two\n").Body[0], B + "One" + b);
}

// Past nine entries the subsections lose their digits and links, so that
// Alt-1 to Alt-9 still follow the sections.
TEST_F(Markdown, ManyEntriesKeepTheDigitsForTheSections) {
    // 11 sections with one subsection each make 22 entries, well past the nine digits there are.
    std::string doc;
    for (int s = 1; s <= 11; ++s) {
        doc += "## S" + std::to_string(s) + "\n\n### Sub" + std::to_string(s) + "\n\n";
    }
    const Laid laid = Lay(doc);
    ASSERT_TRUE(laid.Ok);
    // The title and a blank take indexes 0 and 1, then sections and subsections alternate, so
    // section n stands at index 2n: S9 at 18, S10 at 20.
    EXPECT_EQ(laid.Body[2].substr(0, 5), "  " + B + "1" + b);
    // Blanks replace the digit, so names stay aligned: 6 + 1 + 2 columns for a subsection, 2 + 1 +
    // 2 for a section such as S10 below.
    EXPECT_EQ(laid.Body[3], "         Sub1");
    EXPECT_EQ(laid.Body[18].substr(0, 5), "  " + B + "9" + b);
    EXPECT_EQ(laid.Body[20], "     S10");
    size_t links = 0;
    for (const std::string& line : laid.Body) {
        links += static_cast<size_t>(std::count(line.begin(), line.end(), Link[0]));
    }
    // The text has no links of its own, so these are the marks of S1 to S9; S10 and S11 have
    // neither digit nor link.
    EXPECT_EQ(links, 9u);

    // Nine entries in all: the subsections keep their digits.
    const Laid nine =
        Lay("## A\n\n### a1\n\n### a2\n\n## B\n\n### b1\n\n### b2\n\n## C\n\n"
            "### c1\n\n### c2\n");
    EXPECT_EQ(nine.Body[10], "      " + B + "9" + b + Link + "32  c2");
}

// A text too big names the sections to cut, biggest first.
TEST_F(Markdown, ATextThatDoesNotFitNamesItsLargestSections) {
    // A paragraph costs 72 bytes in the document: 70 characters, its line end and the line end of
    // the blank after it.
    const std::string para(70, 'p');
    std::string doc = "## Small\n\n" + para + "\n\n## Big\n\n";
    for (int n = 0; n < 110; ++n) {
        doc += para + "\n\n";
    }
    // Big alone would still fit; the 30 paragraphs here add 2,160 bytes and take the sum over the
    // limit.
    doc += "## Middle\n\n";
    for (int n = 0; n < 30; ++n) {
        doc += para + "\n\n";
    }
    const Laid laid = Lay(doc);
    EXPECT_FALSE(laid.Ok);
    ASSERT_EQ(laid.Errors.size(), 1u);
    const std::string& message = laid.Errors[0].Message;
    EXPECT_NE(message.find("more than the 10,000 that fit"), std::string::npos) << message;
    // Traced: the heading with its two style codes and line end is 6 bytes, the rule 4, the blank
    // 1, and 110 paragraphs of 72 are 7,920, together 7,931. The lines are 3 + 2 * 110 = 223, so
    // the blank before the next heading counts for this section.
    const size_t big = message.find("Big 7,931 bytes in 223 lines");
    const size_t middle = message.find("Middle ");
    const size_t small = message.find("Small ");
    EXPECT_NE(big, std::string::npos) << message;
    // The text has the order Small, Big, Middle, so this order in the message can come only from
    // sorting by size.
    EXPECT_LT(big, middle) << message;
    EXPECT_LT(middle, small) << message;
}

}  // namespace
