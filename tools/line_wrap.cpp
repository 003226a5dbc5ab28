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

// The wrapped text as it grows from the old one, with where the old text
// went, for the label links and the warnings.
struct Wrapping {
    explicit Wrapping(const std::string& old) : Old(old), NewIndex(old.size() + 1, 0) {
        Wrapped.reserve(old.size() + old.size() / 64);
    }

    const std::string& Old;
    std::string Wrapped;
    // Where each byte of the old text (and its end) stands in the new one.
    std::vector<size_t> NewIndex;
    // The new line on which each old line starts.
    std::vector<size_t> NewLineOfOld;
    // The input line of each new line.
    InputLines InputLineOfNew;
};

void CopyOld(Wrapping& wrapping, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        wrapping.NewIndex[i] = wrapping.Wrapped.size();
        wrapping.Wrapped.push_back(wrapping.Old[i]);
    }
}

// Where the row from `rowStart` passes the screen's columns, or `lineEnd`
// when the rest of the line fits; `firstVisible` gets the row's first byte
// that shows and is no blank (`lineEnd` when there is none before the cut).
size_t RowOverflow(const std::string& old, const std::vector<unsigned>& widths, size_t lineStart,
                   size_t rowStart, size_t lineEnd, size_t& firstVisible) {
    unsigned columns = 0;
    firstVisible = lineEnd;
    for (size_t i = rowStart; i < lineEnd; ++i) {
        const unsigned width = widths[i - lineStart];
        if (columns + width > RowColumns) {
            return i;
        }
        if (width > 0 && !IsBlank(old[i]) && firstVisible == lineEnd) {
            firstVisible = i;
        }
        columns += width;
    }
    return lineEnd;
}

// The last blank of the row at or before `over` that follows its first
// visible byte, or over + 1 when the row has none to break at.
size_t LastBlank(const std::string& old, size_t rowStart, size_t over, size_t firstVisible) {
    for (size_t i = over + 1; i-- > rowStart;) {
        if (IsBlank(old[i]) && i > firstVisible && firstVisible < over) {
            return i;
        }
    }
    return over + 1;
}

// Copies old[lineStart, lineEnd), one line of input line `inputLine`, in
// rows that fit the screen: each row ends at its last blank, which becomes
// the line end, or is cut where it passes the screen.
void WrapLine(Wrapping& wrapping, size_t lineStart, size_t lineEnd, unsigned inputLine) {
    const std::vector<unsigned> widths = ColumnWidths(wrapping.Old, lineStart, lineEnd);
    size_t rowStart = lineStart;
    while (true) {
        size_t firstVisible = lineEnd;
        const size_t over =
            RowOverflow(wrapping.Old, widths, lineStart, rowStart, lineEnd, firstVisible);
        if (over == lineEnd) {
            break;
        }
        const size_t blank = LastBlank(wrapping.Old, rowStart, over, firstVisible);
        if (blank <= over) {
            CopyOld(wrapping, rowStart, blank);
            wrapping.NewIndex[blank] = wrapping.Wrapped.size();
            rowStart = blank + 1;
        } else {
            CopyOld(wrapping, rowStart, over);
            rowStart = over;
        }
        wrapping.Wrapped.push_back(LineEndChar);
        wrapping.InputLineOfNew.push_back(inputLine);
    }
    CopyOld(wrapping, rowStart, lineEnd);
}

// Copies every line of the old text, the body lines wrapped, the title
// (with a header) as it is.
void WrapAllLines(Wrapping& wrapping, bool header) {
    const std::string& old = wrapping.Old;
    size_t lineStart = 0;
    while (true) {
        const auto inputLine = static_cast<unsigned>(wrapping.NewLineOfOld.size() + 1);
        wrapping.NewLineOfOld.push_back(wrapping.InputLineOfNew.size());
        wrapping.InputLineOfNew.push_back(inputLine);
        size_t lineEnd = old.find(LineEndChar, lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = old.size();
        }
        if (header && lineStart == 0) {
            CopyOld(wrapping, lineStart, lineEnd);
        } else {
            WrapLine(wrapping, lineStart, lineEnd, inputLine);
        }
        if (lineEnd == old.size()) {
            break;
        }
        CopyOld(wrapping, lineEnd, lineEnd + 1);
        lineStart = lineEnd + 1;
    }
    wrapping.NewIndex[old.size()] = wrapping.Wrapped.size();
}

// Moves each label link and its label to their places in the new text.
// Returns where the label links' digits go in the old text.
std::set<size_t> MoveLabelLinks(std::vector<LabelLink>& links,
                                const std::vector<size_t>& newIndex) {
    std::set<size_t> labelDigits;
    for (LabelLink& link : links) {
        labelDigits.insert(link.At);
        // Right after its link byte, even where a cut follows the byte.
        link.At = newIndex[link.At - 1] + 1;
        link.LabelAt = newIndex[link.LabelAt];
    }
    return labelDigits;
}

// A warning for each numeric link of the old text whose body line wrapping
// has moved.
void WarnMovedLinks(const std::string& old, const std::set<size_t>& labelDigits, bool header,
                    const std::vector<size_t>& newLineOfOld, std::vector<Diagnostic>& warnings) {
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
    Wrapping wrapping(document.Text);
    const bool header = HasHeaderLine(wrapping.Old);
    WrapAllLines(wrapping, header);
    const std::set<size_t> labelDigits = MoveLabelLinks(document.LabelLinks, wrapping.NewIndex);
    WarnMovedLinks(wrapping.Old, labelDigits, header, wrapping.NewLineOfOld, warnings);
    document.Text = wrapping.Wrapped;
    return wrapping.InputLineOfNew;
}

}  // namespace builder
