// Running text laid out in lines of a given width for the Markdown path:
// the words of a paragraph with their highlights, re-flowed, each line
// closing the highlights it opened so that every line draws and prints the
// same wherever the reader starts drawing.
#pragma once

#include <string>
#include <vector>

namespace builder {

// A link in the making: the link byte, the number of the heading it leads
// to, and a 0 byte; the line number goes in once every line is placed.
// Converted text never holds a 0 byte, so the 0 cannot be mistaken.
std::string PendingLinkMark(size_t heading);

// A word as it goes on a line: its bytes (style codes and link marks
// included) and the columns it takes on screen.
struct Word {
    std::string Bytes;
    unsigned Columns = 0;
    bool SpaceBefore = false;  // a space separates it from the word before
    bool BreakBefore = false;  // a line end that stays comes before it
};

// The columns `bytes` takes: style codes and link marks take none.
unsigned ColumnsOf(const std::string& bytes);

// The words in lines of at most `width` columns: at the spaces, and a word
// wider than a line cut after `width` columns. Each line switches off at its
// end the highlights that are on there and switches them on again at the
// start of the next.
std::vector<std::string> Flow(const std::vector<Word>& words, unsigned width);

// Lines closed as Flow closes them, for lines made some other way.
std::vector<std::string> CloseHighlights(std::vector<std::string> lines);

}  // namespace builder
