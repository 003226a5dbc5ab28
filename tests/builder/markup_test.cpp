// The brace markup: what each tag becomes, labels resolved to body lines, the
// faults it names (all of them), and the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tools/markup.h"

namespace {

// Takes both steps from markup to final bytes: the tags are expanded first, then links to labels
// get the numbers of their body lines. The check is an EXPECT because a fatal ASSERT returns
// without a value and does not compile in a function that returns one.
std::string Expand(const std::string& source) {
    builder::MarkedDocument document;
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    // The streamed text is evaluated only when the check fails, so errors[0] is not touched on
    // success, when the list may be empty.
    EXPECT_TRUE(builder::ExpandMarkup(source, document, errors, warnings))
        << source << ": " << errors[0].Message;
    return builder::ResolveLabelLinks(document);
}

// The counterpart of Expand for sources that must be refused; the half-built document and the
// warnings are dropped.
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
    // The literals are split after an escape because \x takes as many hex digits as follow:
    // "\x06bold" would read the b as part of the number. In the sources, a doubled brace stands
    // for one, a link keeps its leading zeros, and a digit may follow a link once a blank or a
    // style byte stands between them.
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
    // Places count from 1 and point at the tag's brace, or at the digit for a digit after a link.
    // In "{>x}{#y}4" that is column 9: the label vanishes, so the 4 would join the link's number.
    // Messages spell control bytes out as \x1B, so that printing one does not set off a terminal,
    // and show the byte 82h as the UTF-8 for the character it stands for.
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
        // Exactly one error: a fault must not bring others after it, such as a second report for
        // the rest of a broken tag.
        ASSERT_EQ(errors.size(), 1u) << c.Source;
        EXPECT_EQ(errors[0].Line, c.Line) << c.Source;
        EXPECT_EQ(errors[0].Column, c.Column) << c.Source;
        EXPECT_NE(errors[0].Message.find(c.Cause), std::string::npos)
            << c.Source << ": " << errors[0].Message;
    }
}

TEST(Markup, EveryFaultIsReported) {
    // A tag that is not closed ends with its line, so the faults on the lines after it are still
    // found.
    const auto errors = Faults("{x} ok {y\r{#1} {>none}\r{>3}4 {b}fine{/b}");
    ASSERT_EQ(errors.size(), 5u);
    // Errors are compared by index, so they must come in the order of their places, the missing
    // label at 2:6 included, although it can be known only once the whole text is read.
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
    // One warning for each of the two tags on the title row; the pair in the body adds none.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].Column, 4u);
    EXPECT_NE(warnings[0].Message.find("shows {b} as a glyph"), std::string::npos);
    // The list is used again, so it is emptied to hold nothing but what the next call reports.
    // Without a leading '#' the first line is body, and the same tags are plain styles there.
    warnings.clear();
    ASSERT_TRUE(builder::ExpandMarkup("A {b}body{/b}\r", document, errors, warnings));
    EXPECT_TRUE(warnings.empty());
}

// The screen has one highlight, which every closing tag ends: tags that
// nest, cross or close nothing get a warning at the tag where the screen
// parts from the printer, saying what the reader shows instead.
TEST(Markup, StyleTagsTheScreenShowsOtherwiseAreWarned) {
    // A place and a piece of the message expected there. Two entries with the same place are two
    // pieces of one warning.
    struct Found {
        unsigned Line;
        unsigned Column;
        std::string Says;
    };
    // The entries must stand in order of place, since they are compared with a sorted list.
    struct Case {
        std::string Source;
        std::vector<Found> Warnings;
    };
    // Longer than the 30 characters a message quotes, so the quote must end in "...".
    const std::string longText(40, 'w');
    // In the first case "{b}bold {u}under" fills columns 1 to 16, so {/u} stands at 17; the 12
    // characters of " still bold?" follow it, and {/b} is at 33. A crossing such as
    // {b}x{u}y{/b}z{/u} is reported once, at the {/b} where the two outputs part, and not again at
    // the {/u}.
    const Case cases[] = {
        {"{b}bold {u}under{/u} still bold?{/b}",
         {{1, 17,
           "{/u} ends the highlight while {b} (line 1, column 1) is still open: the reader has "
           "one highlight, so it shows \" still bold?\" in the normal colour up to the {/b} at "
           "line 1, column 33, while the printer keeps bold on"}}},
        {"{b}x{/u}",
         {{1, 5,
           "{/u} closes no {u}, but the reader ends the highlight of {b} (line 1, column 1) "
           "here, while the printer keeps bold on"}}},
        {"{b}x{/u} y", {{1, 5, "so it shows \" y\" in the normal colour to the end of the text"}}},
        {"{/b}",
         {{1, 1, "{/b} closes no {b}, and the highlight is off here: the reader shows no change"}}},
        {"{b}x{u}y{/b}z{/u}",
         {{1, 9, "{/b} ends the highlight while {u} (line 1, column 5) is still open"},
          {1, 9, "shows \"z\" in the normal colour up to the {/u} at line 1, column 14"}}},
        {"{b}{u}{i}x{/i} y {/u} z{/b}",
         {{1, 11, "while {b} (line 1, column 1) and {u} (line 1, column 4) are still open"},
          {1, 11, "the printer keeps bold and underline on"},
          {1, 18, "{/u} leaves the highlight off while {b} (line 1, column 1) is still open"}}},
        {"{b}a{b}b{/b}c{/b}",
         {{1, 5,
           "{b} opens bold, which is open already since line 1, column 1: the first {/b} "
           "after it ends bold, on screen and on paper"},
          {1, 14, "{/b} closes no {b}"}}},
        {"{u}{i}x{/i}\rnext {>1}\r {/u}",
         {{1, 8, "shows the text in the normal colour up to the {/u} at line 3, column 2"}}},
        {"{b}{u}x{/u}" + longText + "{/b}",
         {{1, 8, "shows \"" + longText.substr(0, 30) + "...\" in the normal colour"}}},
        // Nothing shows where the screen and the printer part.
        {"{b}{u}x{/u}{/b} {u}{b}x{/b} \t{>1}{/u}", {}},
        {"{b}a{/b} {u}b{/u}\r{i}c{/i}", {}},
        {"{u}{b}x{/b} {>10}{/u}", {}},
        // Tags on the title row are glyphs there and switch nothing.
        {"#T {/b}{u}\rbody {/u}",
         {{1, 4, "as a glyph"}, {1, 8, "as a glyph"}, {2, 6, "closes no {u}"}}},
    };
    for (const Case& c : cases) {
        builder::MarkedDocument document;
        std::vector<builder::Diagnostic> errors;
        std::vector<builder::Diagnostic> warnings;
        ASSERT_TRUE(builder::ExpandMarkup(c.Source, document, errors, warnings)) << c.Source;
        // Sorting by place makes the test independent of the order in which the warnings are
        // found.
        std::sort(warnings.begin(), warnings.end(),
                  [](const builder::Diagnostic& a, const builder::Diagnostic& b) {
                      return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                  });
        std::vector<std::string> places;
        for (const builder::Diagnostic& w : warnings) {
            places.push_back(std::to_string(w.Line) + ":" + std::to_string(w.Column));
        }
        std::vector<std::string> wanted;
        for (const Found& f : c.Warnings) {
            const std::string place = std::to_string(f.Line) + ":" + std::to_string(f.Column);
            // Compares with the entry before only, so pieces of one warning must be neighbours in
            // the table to count as one place.
            if (wanted.empty() || wanted.back() != place) {
                wanted.push_back(place);
            }
            // The piece must be in a warning at exactly this place; the same words at another
            // column do not count.
            const auto at =
                std::find_if(warnings.begin(), warnings.end(), [&](const builder::Diagnostic& w) {
                    return w.Line == f.Line && w.Column == f.Column &&
                           w.Message.find(f.Says) != std::string::npos;
                });
            EXPECT_NE(at, warnings.end())
                << c.Source << "\nwants at " << place << ": " << f.Says
                << "\ngot: " << (warnings.empty() ? "" : warnings[0].Message);
        }
        // Catches what the search above cannot: a warning nobody listed, or two at one place,
        // since places is not folded as wanted is. For the cases with an empty list this is the
        // whole check.
        EXPECT_EQ(places, wanted) << c.Source;
    }
}

TEST(Markup, WritesTheDocumentBack) {
    struct Case {
        std::string Document;
        std::string Markup;
    };
    // Only the opening brace is doubled, as a closing one means nothing by itself. On the title
    // row the style and link bytes stay raw, where a tag would draw a warning when read back, but
    // the brace there is doubled all the same because tags are read on that row too.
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
    // The seed is fixed and the standard defines this generator's output, so each run tests the
    // same 2000 documents and a failure can be repeated.
    std::mt19937 random(5);
    // A small set made of what the markup gives a meaning: braces, tag letters, digits, '#', the
    // line end, and the style and link bytes. Sequences such as a link mark before a digit, or
    // "{b}" as plain text, thus come up often.
    const std::string alphabet = "{}>#/bui01239 \r\x03\x04\x05\x06\x0F\x10\x11\x82x";
    for (int round = 0; round < 2000; ++round) {
        std::string document;
        // 0 to 39 bytes, so the empty document is among them.
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i) {
            document.push_back(alphabet[random() % alphabet.size()]);
        }
        // Expand also fails the test if the written markup has a fault, so WriteMarkup must give
        // valid markup for each document, not merely one that reads back the same.
        EXPECT_EQ(Expand(builder::WriteMarkup(document)), document);
    }
}

}  // namespace
