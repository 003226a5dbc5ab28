// Wrapping lines wider than 80 columns: where a line breaks, how columns are
// counted, what becomes of labels and links, and the input line of each row.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/document_checks.h"
#include "tools/line_wrap.h"
#include "tools/markup.h"

namespace {

// Wraps a text that has no labels. WrapWideLines changes the document in place and returns the
// input line of each row; a caller that wants those or the warnings passes a pointer.
std::string Wrap(const std::string& text, builder::InputLines* lines = nullptr,
                 std::vector<builder::Diagnostic>* warnings = nullptr) {
    builder::MarkedDocument document{text, {}};
    std::vector<builder::Diagnostic> ignored;
    // Both sides of the choice are lvalues of one type, so the result is a reference and the
    // warnings land in the caller's own vector, not in a copy.
    const builder::InputLines result =
        builder::WrapWideLines(document, warnings != nullptr ? *warnings : ignored);
    if (lines != nullptr) {
        *lines = result;
    }
    return document.Text;
}

std::string Repeat(const std::string& part, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

// Columns of one row as the reader counts them.
unsigned Columns(const std::string& row) {
    // A count made apart from the wrapping code, so that the random test does not check that code
    // against itself.
    unsigned columns = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\t') {
            // A TAB counts a flat eight columns wherever it stands, not up to the next tab stop.
            columns += 8;
        } else if (row[i] == 15) {
            // Code 15 starts a link and the digits after it are its target line; none of them
            // takes a column. "\x0F" followed by "12cd" counts as 2.
            while (i + 1 < row.size() && row[i + 1] >= '0' && row[i + 1] <= '9') {
                ++i;
            }
        } else if (row[i] != 3 && row[i] != 4 && row[i] != 5 && row[i] != 6 && row[i] != 16 &&
                   row[i] != 17) {
            ++columns;
        }
    }
    return columns;
}

TEST(LineWrap, BreaksAtTheLastBlankThatFits) {
    const std::string x80(80, 'x');
    // Nine of these make 81 columns with the blank in column 81: the break uses up that blank, and
    // the row keeps 80 columns of text.
    const std::string word9 = "abcdefgh ";  // 9 columns
    struct Case {
        const char* What;
        std::string Text;
        std::string Wrapped;
    };
    // A break replaces the blank or TAB it falls on, while a cut inside a word or a run of blanks
    // drops nothing. The TAB case has 75 + 8 = 83 columns, so the TAB itself becomes the break. In
    // the link case column 80 is the 'b', and the link behind it stays on that row with its
    // digits. Twenty words are 180 columns: two rows use up 81 each, and 18 are left.
    const Case cases[] = {
        {"80 columns stay", x80 + "\r", x80 + "\r"},
        {"89 columns break at the last space", Repeat(word9, 9) + "xy",
         Repeat(word9, 8) + "abcdefgh\r" + "xy"},
        {"a space in column 81 ends a full row", x80 + " tail", x80 + "\rtail"},
        {"a word longer than a row is cut", std::string(85, 'w'),
         std::string(80, 'w') + "\r" + "wwwww"},
        {"a TAB takes eight columns", std::string(75, 'x') + "\tyy", std::string(75, 'x') + "\ryy"},
        {"style codes take no column", "\x06" + x80 + "\x05\r", "\x06" + x80 + "\x05\r"},
        {"a link takes no column",
         std::string(79, 'a') + "b\x0F"
                                "12cd",
         std::string(79, 'a') + "b\x0F"
                                "12\rcd"},
        {"blanks alone are no place to break", std::string(90, ' '),
         std::string(80, ' ') + "\r" + std::string(10, ' ')},
        {"the title row is not wrapped", "#" + x80 + " x\r" + x80 + "y",
         "#" + x80 + " x\r" + x80 + "\ry"},
        {"long lines make several rows", Repeat(word9, 20),
         Repeat(word9, 8) + "abcdefgh\r" + Repeat(word9, 8) + "abcdefgh\r" + Repeat(word9, 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap(c.Text), c.Wrapped) << c.What;
    }
}

// Random texts of words, TABs, highlights and links: every row fits, and
// only blanks that end a row are lost.
TEST(LineWrap, EveryRowFitsAndNoTextIsLost) {
    // The fixed seed, with plain % in place of a library distribution, gives the same texts on
    // every run, so a failure can be repeated.
    std::mt19937 random(14);
    // The blank stands twice to be drawn twice as often. No piece starts with a digit, which would
    // lengthen the number of a link before it, or with '#', which would make a title row that is
    // not wrapped.
    const std::vector<std::string> pieces = {"a",
                                             "word",
                                             "longerword",
                                             " ",
                                             " ",
                                             "\t",
                                             "\x06",
                                             "\x05",
                                             "\x0F"
                                             "12",
                                             "\r",
                                             std::string(30, 'z')};
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const size_t count = random() % 120;
        for (size_t i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        builder::InputLines lines;
        const std::string wrapped = Wrap(text, &lines);
        std::string visible;
        std::string visibleWrapped;
        // Blanks, TABs and '\r' are left out because wrapping may drop or add them. Style codes
        // and link digits stay in, so losing or moving one makes the comparison fail.
        for (char c : text) {
            if (c != ' ' && c != '\t' && c != '\r') {
                visible.push_back(c);
            }
        }
        size_t start = 0;
        unsigned rows = 0;
        // Counts one row more than there are '\r': an empty text is one row, and a text that ends
        // in '\r' has an empty last row. InputLines counts the same way, as the size check below
        // needs.
        while (true) {
            size_t end = wrapped.find('\r', start);
            const std::string row =
                wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start);
            EXPECT_LE(Columns(row), 80u) << row;
            for (char c : row) {
                if (c != ' ' && c != '\t') {
                    visibleWrapped.push_back(c);
                }
            }
            ++rows;
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        EXPECT_EQ(visibleWrapped, visible);
        EXPECT_EQ(lines.size(), rows);
    }
}

TEST(LineWrap, RowsKnowTheirInputLine) {
    builder::InputLines lines;
    Wrap("one\r" + std::string(170, 'x') + "\rthree", &lines);
    EXPECT_EQ(lines, (builder::InputLines{1, 2, 2, 2, 3}));
    EXPECT_EQ(builder::UnwrappedLines("a\rb\r"), (builder::InputLines{1, 2, 3}));
}

TEST(LineWrap, LabelLinksFollowTheirLabel) {
    const std::string wide = std::string(100, 'w') + "\r";
    struct Case {
        const char* What;
        std::string Source;
        std::string Document;
    };
    const Case cases[] = {
        {"a label below a wrapped line", "{>end}\r" + wide + "{#end}end",
         "\x0F"
         "4\r" +
             std::string(80, 'w') + "\r" + std::string(20, 'w') + "\rend"},
        {"a label on a continuation row", "{>mid}\r" + std::string(80, 'a') + " {#mid}b",
         "\x0F"
         "3\r" +
             std::string(80, 'a') + "\rb"},
        {"a link cut from its next column keeps its digits",
         "{#top}" + std::string(80, 'a') + "{>top}b",
         std::string(80, 'a') + "\x0F"
                                "1\rb"},
    };
    for (const Case& c : cases) {
        builder::MarkedDocument document;
        std::vector<builder::Diagnostic> errors;
        std::vector<builder::Diagnostic> warnings;
        // ASSERT, since a document whose markup failed to expand is not worth wrapping.
        ASSERT_TRUE(builder::ExpandMarkup(c.Source, document, errors, warnings)) << c.What;
        builder::WrapWideLines(document, warnings);
        EXPECT_EQ(builder::ResolveLabelLinks(document), c.Document) << c.What;
    }
}

TEST(LineWrap, WarnsWhenWrappingMovesANumericLinksLine) {
    const std::string wide = std::string(100, 'w') + "\r";
    struct Case {
        const char* What;
        std::string Text;
        size_t Warnings;
        unsigned LinkLine;  // the input line the warning names
    };
    const Case cases[] = {
        {"a line below a wrapped one moved",
         "\x0F"
         "3\r" +
             wide + "third",
         1, 1},
        {"a line above it did not move",
         "\x0F"
         "2\r" +
             wide + "third",
         0, 0},
        {"a link with a header line",
         "#T\r\x0F"
         "3\r" +
             wide + "third",
         1, 2},
        {"no wrapping, no warning",
         "\x0F"
         "3\rshort\rthird",
         0, 0},
    };
    for (const Case& c : cases) {
        std::vector<builder::Diagnostic> warnings;
        Wrap(c.Text, nullptr, &warnings);
        // ASSERT, because warnings[0] is read next and must exist.
        ASSERT_EQ(warnings.size(), c.Warnings) << c.What;
        if (c.Warnings > 0) {
            // Both cases that warn move the same line by the same distance, so the numbers 3 and 4
            // can stand in the test itself.
            EXPECT_NE(warnings[0].Message.find("moved body line 3"), std::string::npos)
                << warnings[0].Message;
            EXPECT_NE(warnings[0].Message.find("down to line 4"), std::string::npos);
            // The link's line as a whole: no column.
            EXPECT_EQ(warnings[0].Line, c.LinkLine) << c.What;
            EXPECT_EQ(warnings[0].Column, 0u) << c.What;
        }
    }
}

}  // namespace
