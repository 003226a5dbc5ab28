// What the builder checks in a document before it goes into a reader: the
// limits the reader cannot go past (errors) and what the reader would show
// otherwise than the writer may expect (warnings). Also the two facts of the
// text that other parts of the builder need: the header line and the number
// of body lines, counted as the reader counts them.
#pragma once

#include <string>
#include <vector>

#include "tools/messages.h"

namespace builder {

struct CheckResult {
    std::vector<Diagnostic> Errors;
    std::vector<Diagnostic> Warnings;
};

// True when the first byte is '#', 'f' or 'p': the first line is a header.
bool HasHeaderLine(const std::string& document);

// The reader's LineCount for this text.
unsigned BodyLineCount(const std::string& document);

// Checks the document. `inputLines` gives the input line of each line of the
// document (wrapping may have split input lines); the findings name input
// lines. Empty: each line is its own input line.
CheckResult CheckDocument(const std::string& document,
                          const std::vector<unsigned>& inputLines = {});

// The title row shows every byte as its glyph: a warning for style codes and
// link marks there, for a text whose bytes were not written as glyphs.
std::vector<Diagnostic> TitleGlyphWarnings(const std::string& document);

}  // namespace builder
