// The brace markup: what each tag becomes, labels resolved to body lines, the
// faults it names (all of them), and the way back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tools/markup.h"

namespace {

// Turns brace markup into document bytes and back, and checks the places and causes of its faults.
// ExpandMarkup fills a document and lists errors and warnings, returning false if it found a
// fault; ResolveLabelLinks then gives the final bytes with each label link as a number. Expand
// takes that path for good sources, Faults takes the first step for bad ones, and WriteMarkup goes
// the other way.
std::string Expand(const std::string& source) {
    builder::MarkedDocument document;
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    EXPECT_TRUE(builder::ExpandMarkup(source, document, errors, warnings))
        << source << ": " << errors[0].Message;
    return builder::ResolveLabelLinks(document);
}

// The check here is not fatal, so callers test the size of the returned list before they index it.
std::vector<builder::Diagnostic> Faults(const std::string& source) {
    builder::MarkedDocument document;
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    EXPECT_FALSE(builder::ExpandMarkup(source, document, errors, warnings)) << source;
    return errors;
}

TEST(Markup, TagsBecomeTheirBytes) {
    struct Case {
        std::string Source;
        std::string Document;
    };
    // A doubled brace stands for one literal {, so four give two, while a lone } needs no
    // doubling. Link digits are copied as written, leading zeros included. A 2 after {>1} is
    // accepted once a blank or a style byte parts it from the link's digits.
    const Case cases[] = {
        {"{b}bold{/b} {u}under{/u} {i}it{/i}",
         "\x06"
         "bold\x05 \x03under\x04 \x10it\x11"},
        {"see {>12} and {>007}",
         "see \x0F"
         "12 and \x0F"
         "007"},
        {"{{b} and {{{{ and }", "{b} and {{ and }"},
        {"{b}1{/b}{>3} Keys",
         "\x06"
         "1\x05\x0F"
         "3 Keys"},
        {"{>1}{>2}",
         "\x0F"
         "1\x0F"
         "2"},
        {"{>1} 2",
         "\x0F"
         "1 2"},
        {"{>1}{/b}2",
         "\x0F"
         "1\x05"
         "2"},
        {"no markup\r", "no markup\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.Source), c.Document) << c.Source;
    }
}

TEST(Markup, LabelsNameTheirBodyLine) {
    struct Case {
        const char* What;
        std::string Source;
        std::string Document;
    };
    const Case cases[] = {
        {"without a header", "{>end}\rmid\r{#end}last\r",
         "\x0F"
         "3\rmid\rlast\r"},
        {"a header line is not counted", "#T\r{>end}\rmid\r{#end}last",
         "#T\r\x0F"
         "3\rmid\rlast"},
        {"a label before its link, alone on a line", "{#top}\r{>top}",
         "\r\x0F"
         "1"},
        {"names with digits and signs", "{#s-1.a_b}x\r{>s-1.a_b}",
         "x\r\x0F"
         "1"},
        {"ten lines on", "{>ten}\r\r\r\r\r\r\r\r\r{#ten}x",
         "\x0F"
         "10\r\r\r\r\r\r\r\r\rx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.Source), c.Document) << c.What;
    }
}

TEST(Markup, FaultsNameTheirPlace) {
    struct Case {
        std::string Source;
        unsigned Line;
        unsigned Column;
        const char* Cause;
    };
    const Case cases[] = {
        {"ok\rab{x}", 2, 3, "unknown markup {x}"},
        {"{B}", 1, 1, "unknown markup {B}"},
        {"{>}", 1, 1, "unknown markup {>}"},
        {"{>a b}", 1, 1, "unknown markup"},
        {"a {b\r}", 1, 3, "not closed on its line"},
        {"a {b", 1, 3, "not closed on its line"},
        {"{>12}3", 1, 6, "digit right after a link"},
        {"{>x}{#y}4\r{#x}", 1, 9, "digit right after a link"},
        {"{#a}\r\r{#a}", 3, 1, "defined already on line 1"},
        {"{#12}", 1, 1, "needs a letter"},
        {"{#.}", 1, 1, "needs a letter"},
        {"{#-_.9}", 1, 1, "needs a letter"},
        {"x\r  {>nowhere}", 2, 3, "names no label"},
        {"#Title {#t}\rbody", 1, 8, "header line"},
        {"{\x1B]0;x\x07}", 1, 1, "unknown markup {\\x1B]0;x\\x07}"},
        {"{\x82}", 1, 1, "unknown markup {\xC3\xA9}"},
    };
    for (const Case& c : cases) {
        const auto errors = Faults(c.Source);
        ASSERT_EQ(errors.size(), 1u) << c.Source;
        EXPECT_EQ(errors[0].Line, c.Line) << c.Source;
        EXPECT_EQ(errors[0].Column, c.Column) << c.Source;
        EXPECT_NE(errors[0].Message.find(c.Cause), std::string::npos)
            << c.Source << ": " << errors[0].Message;
    }
}

TEST(Markup, EveryFaultIsReported) {
    const auto errors = Faults("{x} ok {y\r{#1} {>none}\r{>3}4 {b}fine{/b}");
    ASSERT_EQ(errors.size(), 5u);
    const unsigned places[][2] = {{1, 1}, {1, 8}, {2, 1}, {2, 6}, {3, 5}};
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].Line, places[i][0]) << errors[i].Message;
        EXPECT_EQ(errors[i].Column, places[i][1]) << errors[i].Message;
    }
}

TEST(Markup, TagsOnTheTitleRowAreGlyphsThere) {
    builder::MarkedDocument document;
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    ASSERT_TRUE(
        builder::ExpandMarkup("#A {b}title{/b}\rbody {b}x{/b}", document, errors, warnings));
    // The two tags in the title give one warning each and the two in the body none. They are no
    // errors, so the expansion still succeeds.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].Column, 4u);
    EXPECT_NE(warnings[0].Message.find("shows {b} as a glyph"), std::string::npos);
    // Emptied so that the next check sees only what the second source adds.
    warnings.clear();
    ASSERT_TRUE(builder::ExpandMarkup("A {b}body{/b}\r", document, errors, warnings));
    EXPECT_TRUE(warnings.empty());
}

TEST(Markup, WritesTheDocumentBack) {
    struct Case {
        std::string Document;
        std::string Markup;
    };
    // Only the brace is escaped in the title row; its style and link bytes stay raw, since tags
    // there would draw warnings. In the body a link takes in all the digits after its mark.
    const Case cases[] = {
        {"\x06"
         "1\x05\x0F"
         "3 Keys\r",
         "{b}1{/b}{>3} Keys\r"},
        {"{x}", "{{x}"},
        {"\x03\x04\x10\x11", "{u}{/u}{i}{/i}"},
        {"\x0F"
         "x \x0F",
         "\x0F"
         "x \x0F"},  // a link mark without digits stays a byte
        {"\x0F"
         "1234567",
         "{>1234567}"},
        {"#\x06{T}\x0F"
         "1\r\x06",
         "#\x06{{T}\x0F"
         "1\r{b}"},  // the title row keeps its bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builder::WriteMarkup(c.Document), c.Markup);
    }
}

// Whatever the bytes, writing them as markup and expanding that gives them
// back: no byte sequence can be mistaken for a tag or join a link's digits.
TEST(Markup, AnyDocumentSurvivesTheRoundTrip) {
    std::mt19937 random(5);
    // Made of the characters that tags, links and headers consist of, so that random texts often
    // come close to real markup.
    const std::string alphabet = "{}>#/bui01239 \r\x03\x04\x05\x06\x0F\x10\x11\x82x";
    for (int round = 0; round < 2000; ++round) {
        std::string document;
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i) {
            document.push_back(alphabet[random() % alphabet.size()]);
        }
        // Expand also fails the test if the written markup has a fault, so WriteMarkup must
        // produce valid source even for stray marks and braces.
        EXPECT_EQ(Expand(builder::WriteMarkup(document)), document);
    }
}

}  // namespace
