// The limits a document must keep and the warnings about how it would show.
#include <gtest/gtest.h>

#include <string>

#include "tools/document_checks.h"

namespace {

using builder::CheckDocument;
using builder::Diagnostic;

// Feeds documents in the reader's byte form, where \r ends a line, to CheckDocument and examines
// the two lists it returns: errors for a broken limit, warnings for text that fits but shows
// differently. Lines builds texts heavy in line ends, and Mentions looks for a message by its line
// and a few of its words. BodyLineCount and TitleGlyphWarnings are called on their own.
std::string Lines(size_t count, const std::string& line = "") {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += line + "\r";
    }
    return text;
}

// The line must match exactly, but the message need only contain the words, so its other wording
// can change without failing a test.
bool Mentions(const std::vector<Diagnostic>& findings, unsigned line, const std::string& words) {
    for (const Diagnostic& f : findings) {
        if (f.Line == line && f.Message.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(DocumentChecks, CountsBodyLinesAsTheReaderDoes) {
    struct Case {
        std::string Text;
        unsigned Lines;
    };
    // A first line that begins with #, f or p is a header and is not counted, so "#T\r" has 0 body
    // lines; a capital F is body text. A final \r opens no further line, yet an empty document
    // counts as 1.
    const Case cases[] = {
        {"", 1},      {"a", 1},          {"a\r", 1},   {"a\rb", 2},    {"a\r\r", 2},  {"#T\r", 0},
        {"#T\ra", 1}, {"fT\ra\rb\r", 2}, {"\rx\r", 2}, {"FT\ra\r", 2}, {"pT\r\r", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builder::BodyLineCount(c.Text), c.Lines) << c.Text;
    }
}

TEST(DocumentChecks, SizeAndLineEndLimits) {
    struct Case {
        const char* What;
        std::string Text;
        const char* Error;  // nullptr: no error
    };
    // The limits are tried apart: 6,999 bare line ends are only 6,999 bytes, so one error is
    // expected, not two.
    const Case cases[] = {
        {"10,000 bytes fit", std::string(10000, 'x'), nullptr},
        {"one byte too many", std::string(10001, 'x'),
         "10,001 bytes after conversion, 1 more than the 10,000"},
        {"far too big", std::string(12345, 'x'), "2,345 more"},
        {"three digits over", std::string(10500, 'x'), "10,500 bytes after conversion, 500 more"},
        {"6998 line ends fit", Lines(6998), nullptr},
        {"6999 do not", Lines(6999), "6,999 line ends, 1 more than the 6,998"},
        {"the header's line end is not counted", "#T\r" + Lines(6998), nullptr},
        {"a header without a line end", "#Title only", "header line has no line end"},
    };
    for (const Case& c : cases) {
        const auto result = CheckDocument(c.Text);
        if (c.Error == nullptr) {
            // gtest evaluates the streamed text only when the check fails, so Errors[0] is not
            // read from an empty list.
            EXPECT_TRUE(result.Errors.empty()) << c.What << ": " << result.Errors[0].Message;
        } else {
            ASSERT_EQ(result.Errors.size(), 1u) << c.What;
            EXPECT_NE(result.Errors[0].Message.find(c.Error), std::string::npos)
                << c.What << ": " << result.Errors[0].Message;
        }
    }
}

TEST(DocumentChecks, WarnsAboutWhatTheReaderShowsDifferently) {
    struct Case {
        const char* What;
        std::string Text;
        unsigned Line;  // 0: no warning expected
        const char* Words;
    };
    const std::string eighty(80, 'x');
    const Case cases[] = {
        {"a link to the last line",
         "\x0F"
         "2\rlast\r",
         0, nullptr},
        {"a link beyond the last line",
         "a\r\x0F"
         "3\r",
         2, "link to line 3 leads nowhere"},
        {"a link to line 0",
         "\x0F"
         "0",
         1, "link to line 0"},
        {"header lines are not body lines",
         "#T\ra\r\x0F"
         "3\r",
         3, "lines 1 to 2"},
        {"only five digits count",
         "\x0F"
         "000012",
         1, "more than five digits"},
        {"the low 16 bits count",
         "\x0F"
         "65537\r",
         1, "65537 as line 1"},
        {"a link mark without digits", "x\x0Fy", 1, "without a line number"},
        {"80 columns fit", eighty + "\r", 0, nullptr},
        {"81 do not", "a\r" + eighty + "y\r", 2, "81 columns wide"},
        {"a TAB takes 8", std::string(73, 'x') + "\t", 1, "81 columns"},
        {"style codes and links take none",
         "\x06" + eighty +
             "\x05\x0F"
             "1\x03\x04\x10\x11",
         0, nullptr},
        {"an upper-case F", "Ftitle\rx", 1, "'F' opens no header"},
        {"an upper-case P", "P", 1, "'P' opens no header"},
        {"a wide title", "#" + eighty + "x\r", 1, "title is 81 columns"},
        {"a highlight switched on in the title only", "f\x06T\rx", 0, nullptr},
        {"a highlight left on",
         "a\r\x06"
         "b\x05\x10"
         "c\rd",
         2, "never switched off"},
        {"a highlight across lines",
         "\x03"
         "a\rb\x04",
         0, nullptr},
    };
    for (const Case& c : cases) {
        const auto result = CheckDocument(c.Text);
        EXPECT_TRUE(result.Errors.empty()) << c.What;
        if (c.Words == nullptr) {
            EXPECT_TRUE(result.Warnings.empty()) << c.What << ": " << result.Warnings[0].Message;
        } else {
            // A second warning from the same text fails the case, even when the expected one is
            // present.
            EXPECT_EQ(result.Warnings.size(), 1u) << c.What;
            EXPECT_TRUE(Mentions(result.Warnings, c.Line, c.Words)) << c.What;
        }
    }
}

TEST(DocumentChecks, TooLongNamesTheInputLineWhereItPasses) {
    struct Case {
        const char* What;
        std::string Text;
        // Entry i holds the input line of document line i + 1; an empty list leaves the document's
        // own numbers in the findings.
        std::vector<unsigned> InputLines;
        unsigned Line;
        const char* Words;
    };
    // 200 lines of 100 bytes: byte 10,001 starts line 101.
    const std::string lines = Lines(200, std::string(99, 'x'));
    std::vector<unsigned> wrapped;  // document lines 1, 2 from input line 1, and so on
    for (unsigned i = 0; i < 201; ++i) {
        wrapped.push_back(i < 2 ? 1 : i);
    }
    const Case cases[] = {
        {"lines as they are", lines, {}, 101, "in this line, and 99 lines follow it"},
        {"wrapped lines name their input line", lines, wrapped, 100, "and 99 lines follow"},
        {"the last line", std::string(10001, 'x'), {}, 1, "and 0 lines follow"},
        {"one line after it", std::string(10001, 'x') + "\ry", {}, 1, "and 1 line follows"},
    };
    for (const Case& c : cases) {
        const auto result = CheckDocument(c.Text, c.InputLines);
        ASSERT_EQ(result.Errors.size(), 1u) << c.What;
        EXPECT_TRUE(Mentions(result.Errors, c.Line, c.Words))
            << c.What << ": " << result.Errors[0].Line << " " << result.Errors[0].Message;
    }
    // Too many line ends: the first one too many is named.
    std::vector<unsigned> doubled;
    for (unsigned i = 0; i < 7002; ++i) {
        doubled.push_back(i / 2 + 1);
    }
    const auto result = CheckDocument(Lines(7000), doubled);
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_EQ(result.Errors[0].Line, 6999u / 2 + 1);
}

// A title row gets one warning even with two style bytes on it. Style bytes in the body, or on a
// first line that is no header, get none.
TEST(DocumentChecks, WarnsAboutStyleBytesOnTheTitleRow) {
    EXPECT_EQ(builder::TitleGlyphWarnings("f\x06T\x05\rx").size(), 1u);
    EXPECT_EQ(builder::TitleGlyphWarnings("f\x06T\rx").size(), 1u);
    EXPECT_EQ(builder::TitleGlyphWarnings("fT\rx\x06").size(), 0u);
    EXPECT_EQ(builder::TitleGlyphWarnings("\x06T\r").size(), 0u);
}

}  // namespace
