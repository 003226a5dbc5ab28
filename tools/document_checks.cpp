// The document's limits and the warnings about what the reader would show.
#include "tools/document_checks.h"

#include <algorithm>

#include "document/document_block.h"
#include "tools/byte_meanings.h"

namespace builder {
namespace {

// Finds what in a document would not fit the reader or would look different on its screen, and
// gathers it as errors and warnings. CheckDocument() runs the checks in turn on one DocumentLines,
// which turns positions in the text into the input line numbers that the findings name. A header
// without a line end stops the run after the size check, since the later checks cut title and body
// apart at that line end. TitleGlyphWarnings() stands apart and is called on its own.
constexpr unsigned ScreenColumns = 80;
constexpr unsigned TabColumns = 8;
// CheckLineEnds() spells this number out as 6,998 in its message, so a change of LineIndexCapacity
// needs a change of that text too.
constexpr unsigned MaxBodyLineEnds = LineIndexCapacity - 2;
// Five digits give at most 99999, so std::stoul in CheckLinks() cannot overflow however long the
// link is.
constexpr unsigned LinkDigitsRead = 5;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// 10000 written as 10,000.
std::string WithThousands(size_t n) {
    std::string digits = std::to_string(n);
    // Working from the right keeps the places still to come unshifted: 1234567 becomes 1234,567 at
    // 7 and 1,234,567 at 4, and at 1 the loop ends.
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// A header without a line end takes up the whole text, which leaves an empty body starting at
// document.size().
size_t BodyStartIndex(const std::string& document) {
    if (!HasHeaderLine(document)) {
        return 0;
    }
    const size_t end = document.find(LineEndChar);
    return end == std::string::npos ? document.size() : end + 1;
}

// The columns a body line takes on screen: TAB 8, style codes and link
// markers (byte 15 with the digits after it) none, every other byte 1.
unsigned LineWidth(const std::string& line) {
    unsigned width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == TabChar) {
            // A TAB counts 8 wherever it stands, not up to the next tab stop: two letters, a TAB
            // and a letter make 2 + 8 + 1 = 11.
            width += TabColumns;
        } else if (line[i] == LinkChar) {
            // Skips all the digits, also those past the fifth; i stops on the last one and the
            // outer loop steps past it.
            while (i + 1 < line.size() && IsDigit(line[i + 1])) {
                ++i;
            }
        } else if (!IsStyleChar(line[i])) {
            ++width;
        }
    }
    return width;
}

// The title row shows every byte as its glyph, a TAB as 8 columns.
unsigned TitleWidth(const std::string& title) {
    unsigned width = 0;
    for (char c : title) {
        width += c == TabChar ? TabColumns : 1;
    }
    return width;
}

// `lineNumber` is the input line the findings name, while `lineCount` bounds the link's target,
// which counts body lines without the header. One link can give several warnings, as the tests
// after the empty one do not exclude each other.
void CheckLinks(const std::string& line, unsigned lineNumber, unsigned lineCount,
                CheckResult& result) {
    auto warn = [&](const std::string& message) {
        result.Warnings.push_back({lineNumber, 0, message});
    };
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != LinkChar) {
            continue;
        }
        size_t end = i + 1;
        while (end < line.size() && IsDigit(line[end])) {
            ++end;
        }
        const std::string digits = line.substr(i + 1, end - i - 1);
        if (digits.empty()) {
            warn("a link mark (byte 15) without a line number after it");
            continue;
        }
        if (digits.size() > LinkDigitsRead) {
            warn("the link " + digits + " has more than five digits; the reader reads only " +
                 digits.substr(0, LinkDigitsRead));
        }
        // The reader keeps the low 16 bits of the first five digits.
        const unsigned read = static_cast<unsigned>(std::stoul(digits.substr(0, LinkDigitsRead)));
        // 70000 becomes 70000 - 65536 = 4464; 65536 becomes 0, which the next test then reports as
        // leading nowhere.
        const unsigned target = read & 0xFFFF;
        if (read != target) {
            warn("the reader reads the link " + std::to_string(read) + " as line " +
                 std::to_string(target));
        }
        if (target == 0 || target > lineCount) {
            warn("the link to line " + std::to_string(target) +
                 " leads nowhere: the body has lines 1 to " + std::to_string(lineCount));
        }
        i = end - 1;
    }
}

// A document with the input line of each of its lines, for findings that
// name the input line.
struct DocumentLines {
    // Both members are references, so the text and the line table must outlive this object.
    const std::string& Text;
    const std::vector<unsigned>& InputLines;

    // The input line of document line `line` (1-based, 0 for the whole).
    unsigned InputLine(size_t line) const {
        if (line == 0 || InputLines.empty()) {
            return static_cast<unsigned>(line);
        }
        return InputLines[std::min(line, InputLines.size()) - 1];
    }

    // The document line (1-based) that holds the byte at `at`.
    size_t LineAt(size_t at) const {
        // Counts the line ends before `at`, so a CR belongs to the line it ends. `at` may equal
        // the text's size.
        return static_cast<size_t>(
                   std::count(Text.begin(), Text.begin() + static_cast<long>(at), LineEndChar)) +
               1;
    }
};

// The error for a document that does not fit the reader's text buffer.
void CheckSize(const DocumentLines& lines, CheckResult& result) {
    const std::string& document = lines.Text;
    if (document.size() <= TextCapacity) {
        return;
    }
    // After a final CR, LineAt() counts one more, empty line; the comparison takes it off again as
    // 1.
    const size_t lastLine =
        lines.LineAt(document.size()) - (!document.empty() && document.back() == LineEndChar);
    // The byte at index TextCapacity is the first that does not fit; the size test above ensures
    // that it exists.
    const unsigned passing = lines.InputLine(lines.LineAt(TextCapacity));
    const unsigned last = lines.InputLine(std::max<size_t>(lastLine, 1));
    result.Errors.push_back(
        {passing, 0,
         "the document is " + WithThousands(document.size()) + " bytes after conversion, " +
             WithThousands(document.size() - TextCapacity) +
             " more than the 10,000 that fit: it passes 10,000 bytes in this line, and " +
             WithThousands(last - passing) +
             (last - passing == 1 ? " line follows" : " lines follow") + " it"});
}

// The error for more body lines than the reader's line index holds.
void CheckLineEnds(const DocumentLines& lines, size_t bodyStart, CheckResult& result) {
    const std::string& document = lines.Text;
    const auto lineEnds = static_cast<size_t>(
        std::count(document.begin() + static_cast<long>(bodyStart), document.end(), LineEndChar));
    if (lineEnds > MaxBodyLineEnds) {
        const size_t overflowing = (HasHeaderLine(document) ? 2 : 1) + MaxBodyLineEnds;
        result.Errors.push_back({lines.InputLine(overflowing), 0,
                                 "the body has " + WithThousands(lineEnds) + " line ends, " +
                                     WithThousands(lineEnds - MaxBodyLineEnds) +
                                     " more than the 6,998 the reader can index; the first "
                                     "one too many ends this line"});
    }
}

// The warnings about the first line: an upper-case letter that opens no
// header, a title wider than the screen.
void CheckFirstLine(const std::string& document, size_t bodyStart, CheckResult& result) {
    if (!document.empty() && (document[0] == 'F' || document[0] == 'P')) {
        result.Warnings.push_back(
            {1, 0,
             std::string("the first byte '") + document[0] +
                 "' opens no header line (only '#', 'f' and 'p' do); line 1 is body text"});
    }
    if (HasHeaderLine(document)) {
        // Leaves out the header letter and the CR: "#Hi" and a CR give bodyStart 4 and a title of
        // 2 bytes. Without the CR a lone "#" would make the length wrap around, which is why
        // CheckDocument() returns before coming here.
        const std::string title = document.substr(1, bodyStart - 2);
        if (TitleWidth(title) > ScreenColumns) {
            result.Warnings.push_back({1, 0,
                                       "the title is " + std::to_string(TitleWidth(title)) +
                                           " columns wide; the reader shows the first 80"});
        }
    }
}

// The warnings about each body line: wider than the screen, its links.
void CheckBodyLines(const DocumentLines& lines, size_t bodyStart, CheckResult& result) {
    const std::string& document = lines.Text;
    const unsigned lineCount = BodyLineCount(document);
    // Counts document lines, header included; InputLine() translates the number for each finding.
    size_t lineNumber = HasHeaderLine(document) ? 2 : 1;
    // A CR as the last byte ends the loop, so no empty line is checked after it.
    for (size_t start = bodyStart; start < document.size(); ++lineNumber) {
        size_t end = document.find(LineEndChar, start);
        if (end == std::string::npos) {
            end = document.size();
        }
        const std::string line = document.substr(start, end - start);
        const unsigned width = LineWidth(line);
        if (width > ScreenColumns) {
            result.Warnings.push_back(
                {lines.InputLine(lineNumber), 0,
                 "the line is " + std::to_string(width) +
                     " columns wide on screen: the reader shows its first 80 columns, loses "
                     "the byte after them and shows the rest on a row of its own, which "
                     "pushes every later line one row down (the last ones may never show)"});
        }
        CheckLinks(line, lines.InputLine(lineNumber), lineCount, result);
        start = end + 1;
    }
}

}  // namespace

bool HasHeaderLine(const std::string& document) {
    return !document.empty() && IsHeaderLetter(static_cast<uint8_t>(document[0]));
}

// A last line without a CR counts too: "a", CR, "b" has 2 lines, and so has the same text with a
// CR at its end. An empty document has 1 line, and a header with its CR and nothing after it has
// 0.
unsigned BodyLineCount(const std::string& document) {
    const size_t bodyStart = BodyStartIndex(document);
    const auto lineEnds =
        std::count(document.begin() + static_cast<long>(bodyStart), document.end(), LineEndChar);
    const bool endsInCr = !document.empty() && document.back() == LineEndChar;
    return static_cast<unsigned>(lineEnds) + (endsInCr ? 0 : 1);
}

CheckResult CheckDocument(const std::string& document, const std::vector<unsigned>& inputLines) {
    const DocumentLines lines{document, inputLines};
    CheckResult result;
    // Comes before the early return below, so a text that is too long and also lacks the header's
    // line end gets both errors.
    CheckSize(lines, result);
    const bool header = HasHeaderLine(document);
    if (header && document.find(LineEndChar) == std::string::npos) {
        result.Errors.push_back({1, 0, "the header line has no line end after it"});
        return result;
    }
    const size_t bodyStart = BodyStartIndex(document);
    CheckLineEnds(lines, bodyStart, result);
    CheckFirstLine(document, bodyStart, result);
    // A highlight left on colours the rest of the page, up to the next switch.
    const size_t lastSwitch = document.find_last_of(reinterpret_cast<const char*>(StyleCodeSet),
                                                    std::string::npos, StyleCodeCount);
    // Just the last switch of the text decides, so there is at most one such warning. A last
    // switch inside the title is passed over, since the title row shows it as a glyph.
    if (lastSwitch != std::string::npos && lastSwitch >= bodyStart &&
        SwitchesHighlightOn(static_cast<uint8_t>(document[lastSwitch]))) {
        result.Warnings.push_back({lines.InputLine(lines.LineAt(lastSwitch)), 0,
                                   "the highlight switched on here is never switched off"});
    }
    CheckBodyLines(lines, bodyStart, result);
    return result;
}

std::vector<Diagnostic> TitleGlyphWarnings(const std::string& document) {
    std::vector<Diagnostic> warnings;
    if (HasHeaderLine(document)) {
        // The piece still holds the header letter and the CR, which do no harm because neither is
        // a style code or a link mark.
        const std::string title = document.substr(0, BodyStartIndex(document));
        if (std::any_of(title.begin(), title.end(),
                        [](char c) { return IsStyleChar(c) || c == LinkChar; })) {
            warnings.push_back({1, 0, "the title row shows style codes and link marks as glyphs"});
        }
    }
    return warnings;
}

}  // namespace builder
