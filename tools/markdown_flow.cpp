// Re-flowing words into lines, and the highlights at the line ends.
#include "tools/markdown_flow.h"

#include <utility>

#include "tools/byte_meanings.h"

namespace builder {
namespace {

// The highlights as bits, each with its on and off code.
struct Highlight {
    unsigned Bit;
    char On;
    char Off;
};

const Highlight Highlights[] = {
    {1, static_cast<char>(BoldOn), static_cast<char>(BoldOff)},
    {2, static_cast<char>(ItalicOn), static_cast<char>(ItalicOff)},
    {4, static_cast<char>(UnderlineOn), static_cast<char>(UnderlineOff)},
};

unsigned After(unsigned on, const std::string& bytes) {
    for (char c : bytes) {
        for (const Highlight& h : Highlights) {
            on = c == h.On ? on | h.Bit : c == h.Off ? on & ~h.Bit : on;
        }
    }
    return on;
}

// The length of the link mark at `at` (a link byte), or 1 for a link byte
// already followed by its line number.
size_t MarkLength(const std::string& bytes, size_t at) {
    const size_t end = bytes.find('\0', at);
    return end == std::string::npos ? 1 : end - at + 1;
}

struct LineMaker {
    unsigned Width;
    std::vector<std::string> Lines;
    std::string Current;
    unsigned Columns = 0;

    void End() {
        Lines.push_back(Current);
        Current.clear();
        Columns = 0;
    }

    // A word wider than the line, in pieces of `Width` columns; the last
    // piece stays open for the words after it.
    void Cut(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const char c = bytes[at];
            const bool takesColumn = c != LinkChar && !IsStyleChar(c);
            if (takesColumn && Columns == Width) {
                End();
            }
            const size_t length = c == LinkChar ? MarkLength(bytes, at) : 1;
            Current.append(bytes, at, length);
            Columns += takesColumn ? 1 : 0;
            at += length;
        }
    }

    void Add(const Word& word) {
        if (word.BreakBefore && (Columns > 0 || !Lines.empty())) {
            End();
        }
        const bool space = word.SpaceBefore && Columns > 0;
        if (Columns > 0 && Columns + (space ? 1 : 0) + word.Columns > Width) {
            End();
        } else if (space) {
            Current.push_back(' ');
            ++Columns;
        }
        if (word.Columns > Width - Columns) {
            Cut(word.Bytes);
            return;
        }
        Current += word.Bytes;
        Columns += word.Columns;
    }
};

}  // namespace

std::string PendingLinkMark(size_t heading) {
    return std::string(1, LinkChar) + std::to_string(heading) + std::string(1, '\0');
}

unsigned ColumnsOf(const std::string& bytes) {
    unsigned columns = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == LinkChar) {
            at += MarkLength(bytes, at) - 1;
        } else if (!IsStyleChar(bytes[at])) {
            ++columns;
        }
    }
    return columns;
}

std::vector<std::string> CloseHighlights(std::vector<std::string> lines) {
    unsigned on = 0;
    for (std::string& line : lines) {
        std::string opening;
        for (const Highlight& h : Highlights) {
            if ((on & h.Bit) != 0) {
                opening.push_back(h.On);
            }
        }
        line.insert(0, opening);
        on = After(on, line);
        for (const Highlight& h : Highlights) {
            if ((on & h.Bit) != 0) {
                line.push_back(h.Off);
            }
        }
    }
    return lines;
}

std::vector<std::string> Flow(const std::vector<Word>& words, unsigned width) {
    LineMaker maker{width < 1 ? 1 : width, {}, {}};
    for (const Word& word : words) {
        maker.Add(word);
    }
    if (!maker.Current.empty()) {
        maker.End();
    }
    return CloseHighlights(std::move(maker.Lines));
}

}  // namespace builder
