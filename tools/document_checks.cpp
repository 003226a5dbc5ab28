// The document's limits and the warnings about what the reader would show.
#include "tools/document_checks.h"

#include <algorithm>

#include "document/document_block.h"
#include "document/document_format.h"

namespace builder {
namespace {

constexpr unsigned ScreenColumns = 80;
constexpr unsigned TabColumns = 8;
constexpr unsigned MaxBodyLineEnds = LineIndexCapacity - 2;
constexpr unsigned LinkDigitsRead = 5;

bool IsStyleCode(char c) {
    return InStyleCodeSet(static_cast<uint8_t>(c));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// 10000 written as 10,000.
std::string WithThousands(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

size_t BodyStartIndex(const std::string& document) {
    if (!HasHeaderLine(document)) {
        return 0;
    }
    const size_t end = document.find('\r');
    return end == std::string::npos ? document.size() : end + 1;
}

// Columns a body line takes on screen: TAB 8, style codes and link marks
// (byte 15 with the digits after it) none.
unsigned ScreenWidth(const std::string& line) {
    unsigned width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            width += TabColumns;
        } else if (line[i] == LinkMarker) {
            while (i + 1 < line.size() && IsDigit(line[i + 1])) {
                ++i;
            }
        } else if (!IsStyleCode(line[i])) {
            ++width;
        }
    }
    return width;
}

// The title row shows every byte as its glyph, a TAB as 8 columns.
unsigned TitleWidth(const std::string& title) {
    unsigned width = 0;
    for (char c : title) {
        width += c == '\t' ? TabColumns : 1;
    }
    return width;
}

void CheckLinks(const std::string& line, unsigned lineNumber, unsigned lineCount,
                CheckResult& result) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != LinkMarker) {
            continue;
        }
        size_t end = i + 1;
        while (end < line.size() && IsDigit(line[end])) {
            ++end;
        }
        const std::string digits = line.substr(i + 1, end - i - 1);
        if (digits.empty()) {
            result.Warnings.push_back(
                {lineNumber, "a link mark (byte 15) without a line number after it"});
            continue;
        }
        if (digits.size() > LinkDigitsRead) {
            result.Warnings.push_back({lineNumber, "the link " + digits +
                                                       " has more than five digits; the reader "
                                                       "reads only " +
                                                       digits.substr(0, LinkDigitsRead)});
        }
        // The reader keeps the low 16 bits of the first five digits.
        const unsigned read = static_cast<unsigned>(std::stoul(digits.substr(0, LinkDigitsRead)));
        const unsigned target = read & 0xFFFF;
        if (read != target) {
            result.Warnings.push_back({lineNumber, "the reader reads the link " +
                                                       std::to_string(read) + " as line " +
                                                       std::to_string(target)});
        }
        if (target == 0 || target > lineCount) {
            result.Warnings.push_back({lineNumber, "the link to line " + std::to_string(target) +
                                                       " leads nowhere: the body has lines 1 to " +
                                                       std::to_string(lineCount)});
        }
        i = end - 1;
    }
}

}  // namespace

bool HasHeaderLine(const std::string& document) {
    return !document.empty() && IsHeaderLetter(static_cast<uint8_t>(document[0]));
}

unsigned BodyLineCount(const std::string& document) {
    const size_t bodyStart = BodyStartIndex(document);
    const auto lineEnds =
        std::count(document.begin() + static_cast<long>(bodyStart), document.end(), '\r');
    const bool endsInCr = !document.empty() && document.back() == '\r';
    return static_cast<unsigned>(lineEnds) + (endsInCr ? 0 : 1);
}

CheckResult CheckDocument(const std::string& document) {
    CheckResult result;
    if (document.size() > TextCapacity) {
        result.Errors.push_back({0, "the document is " + WithThousands(document.size()) +
                                        " bytes after conversion, " +
                                        WithThousands(document.size() - TextCapacity) +
                                        " more than the 10,000 that fit"});
    }
    const bool header = HasHeaderLine(document);
    if (header && document.find('\r') == std::string::npos) {
        result.Errors.push_back({1, "the header line has no line end after it"});
        return result;
    }
    const size_t bodyStart = BodyStartIndex(document);
    const auto lineEnds = static_cast<size_t>(
        std::count(document.begin() + static_cast<long>(bodyStart), document.end(), '\r'));
    if (lineEnds > MaxBodyLineEnds) {
        result.Errors.push_back({0, "the body has " + WithThousands(lineEnds) + " line ends, " +
                                        WithThousands(lineEnds - MaxBodyLineEnds) +
                                        " more than the 6,998 the reader can index"});
    }
    if (!document.empty() && (document[0] == 'F' || document[0] == 'P')) {
        result.Warnings.push_back(
            {1, std::string("the first byte '") + document[0] +
                    "' opens no header line (only '#', 'f' and 'p' do); line 1 is body text"});
    }
    if (header) {
        const std::string title = document.substr(1, bodyStart - 2);
        if (TitleWidth(title) > ScreenColumns) {
            result.Warnings.push_back({1, "the title is " + std::to_string(TitleWidth(title)) +
                                              " columns wide; the reader shows the first 80"});
        }
        if (std::any_of(title.begin(), title.end(),
                        [](char c) { return IsStyleCode(c) || c == LinkMarker; })) {
            result.Warnings.push_back(
                {1, "the title row shows style codes and link marks as glyphs"});
        }
    }
    // A highlight left on colours the rest of the page, up to the next switch.
    const size_t lastSwitch = document.find_last_of(reinterpret_cast<const char*>(StyleCodeSet),
                                                    std::string::npos, StyleCodeCount);
    if (lastSwitch != std::string::npos && lastSwitch >= bodyStart &&
        SwitchesHighlightOn(static_cast<uint8_t>(document[lastSwitch]))) {
        const auto line =
            std::count(document.begin(), document.begin() + static_cast<long>(lastSwitch), '\r');
        result.Warnings.push_back({static_cast<unsigned>(line) + 1,
                                   "the highlight switched on here is never switched off"});
    }
    const unsigned lineCount = BodyLineCount(document);
    unsigned lineNumber = header ? 2 : 1;
    for (size_t start = bodyStart; start < document.size(); ++lineNumber) {
        size_t end = document.find('\r', start);
        if (end == std::string::npos) {
            end = document.size();
        }
        const std::string line = document.substr(start, end - start);
        const unsigned width = ScreenWidth(line);
        if (width > ScreenColumns) {
            result.Warnings.push_back({lineNumber, "the line is " + std::to_string(width) +
                                                       " columns wide on screen; the reader's "
                                                       "rows hold 80 and the rest spills into "
                                                       "the next row"});
        }
        CheckLinks(line, lineNumber, lineCount, result);
        start = end + 1;
    }
    return result;
}

}  // namespace builder
