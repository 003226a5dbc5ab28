// Breaking wide lines into rows that fit the reader's screen.
#include "tools/line_wrap.h"

#include <algorithm>
#include <set>

#include "tools/byte_meanings.h"
#include "tools/document_checks.h"

namespace builder {
namespace {

constexpr unsigned RowColumns = 80;

bool IsBlank(char c) {
    return c == ' ' || c == TabChar;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The columns each byte of text[start, end) takes on screen.
std::vector<unsigned> ColumnWidths(const std::string& text, size_t start, size_t end) {
    std::vector<unsigned> widths(end - start, 1);
    for (size_t i = start; i < end; ++i) {
        if (text[i] == TabChar) {
            widths[i - start] = 8;
        } else if (IsStyleChar(text[i])) {
            widths[i - start] = 0;
        } else if (text[i] == LinkChar) {
            widths[i - start] = 0;
            while (i + 1 < end && IsDigit(text[i + 1])) {
                widths[++i - start] = 0;
            }
        }
    }
    return widths;
}

// The first five digits after a link byte, as the reader reads them.
unsigned LinkTarget(const std::string& text, size_t digitsAt, bool& hasDigits) {
    unsigned value = 0;
    size_t count = 0;
    for (size_t i = digitsAt; i < text.size() && IsDigit(text[i]); ++i) {
        if (count++ < 5) {
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
    }
    hasDigits = count > 0;
    return value & 0xFFFF;
}

}  // namespace

InputLines UnwrappedLines(const std::string& text) {
    const auto ends = std::count(text.begin(), text.end(), LineEndChar);
    InputLines lines(static_cast<size_t>(ends) + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i] = static_cast<unsigned>(i + 1);
    }
    return lines;
}

InputLines WrapWideLines(MarkedDocument& document, std::vector<Diagnostic>& warnings) {
    const std::string& old = document.Text;
    std::string wrapped;
    wrapped.reserve(old.size() + old.size() / 64);
    // Where each byte of the old text (and its end) stands in the new one.
    std::vector<size_t> newIndex(old.size() + 1, 0);
    // The new line on which each old line starts.
    std::vector<size_t> newLineOfOld;
    InputLines inputLines;
    const bool header = HasHeaderLine(old);
    size_t lineStart = 0;
    while (true) {
        const unsigned inputLine = static_cast<unsigned>(newLineOfOld.size() + 1);
        newLineOfOld.push_back(inputLines.size());
        inputLines.push_back(inputLine);
        size_t lineEnd = old.find(LineEndChar, lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = old.size();
        }
        const std::vector<unsigned> widths = ColumnWidths(old, lineStart, lineEnd);
        auto copy = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                newIndex[i] = wrapped.size();
                wrapped.push_back(old[i]);
            }
        };
        size_t rowStart = lineStart;
        const bool wraps = !(header && lineStart == 0);
        while (wraps) {
            size_t over = lineEnd;
            unsigned columns = 0;
            size_t firstVisible = lineEnd;
            for (size_t i = rowStart; i < lineEnd; ++i) {
                const unsigned width = widths[i - lineStart];
                if (columns + width > RowColumns) {
                    over = i;
                    break;
                }
                if (width > 0 && !IsBlank(old[i]) && firstVisible == lineEnd) {
                    firstVisible = i;
                }
                columns += width;
            }
            if (over == lineEnd) {
                break;
            }
            size_t blank = over + 1;
            for (size_t i = over + 1; i-- > rowStart;) {
                if (IsBlank(old[i]) && i > firstVisible && firstVisible < over) {
                    blank = i;
                    break;
                }
            }
            if (blank <= over) {
                copy(rowStart, blank);
                newIndex[blank] = wrapped.size();
                rowStart = blank + 1;
            } else {
                copy(rowStart, over);
                rowStart = over;
            }
            wrapped.push_back(LineEndChar);
            inputLines.push_back(inputLine);
        }
        copy(rowStart, lineEnd);
        if (lineEnd == old.size()) {
            break;
        }
        copy(lineEnd, lineEnd + 1);
        lineStart = lineEnd + 1;
    }
    newIndex[old.size()] = wrapped.size();

    std::set<size_t> labelDigits;
    for (LabelLink& link : document.LabelLinks) {
        labelDigits.insert(link.At);
        // Right after its link byte, even where a cut follows the byte.
        link.At = newIndex[link.At - 1] + 1;
        link.LabelAt = newIndex[link.LabelAt];
    }
    const size_t headerLines = header ? 1 : 0;
    size_t oldLine = 0;
    for (size_t i = 0; i < old.size(); ++i) {
        if (old[i] == LineEndChar) {
            ++oldLine;
            continue;
        }
        if (old[i] != LinkChar || labelDigits.count(i + 1) != 0 || oldLine < headerLines) {
            continue;
        }
        bool hasDigits = false;
        const unsigned target = LinkTarget(old, i + 1, hasDigits);
        const size_t targetLine = target - 1 + headerLines;
        if (!hasDigits || target == 0 || targetLine >= newLineOfOld.size()) {
            continue;
        }
        const size_t movedTo = newLineOfOld[targetLine] + 1 - headerLines;
        if (movedTo != target) {
            warnings.push_back(
                {static_cast<unsigned>(oldLine + 1), 0,
                 "wrapping moved body line " + std::to_string(target) + " (input line " +
                     std::to_string(targetLine + 1) + ") down to line " + std::to_string(movedTo) +
                     "; this link still leads to line " + std::to_string(target) +
                     ", which now holds other text (in markup a label, {#name} there and "
                     "{>name} here, follows its text)"});
        }
    }
    document.Text = wrapped;
    return inputLines;
}

}  // namespace builder
