// What the builder tells its user: a fault or remark tied to a place of the
// input, and the text of every message made safe for a terminal. Input bytes
// reach a message only through these functions, so no control byte of a
// document or a file name can act on the user's terminal.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace builder {

// One error or warning at a place of the input (1-based); Line 0 concerns the
// file as a whole, Column 0 the whole line.
struct Diagnostic {
    unsigned Line = 0;
    unsigned Column = 0;
    std::string Message;
};

// UTF-8 text with every control character written out: bytes below 20h and
// 7Fh as \x1B, the C1 controls and the invisible format characters that
// reorder or hide text as U+009D, and bytes that are not UTF-8 as \xFF.
std::string Printable(const std::string& utf8);

// Code page 437 bytes from a document for a message: control bytes as \x03,
// the rest as the UTF-8 form of their glyph.
std::string Cp437ForMessage(const std::string& cp437);

// "name:line:column: " with the parts that are known; "-" is <stdin>.
std::string Where(const std::string& path, unsigned line = 0, unsigned column = 0);

// Writes `text` to `err` through Printable, one line per call.
void Say(std::ostream& err, const std::string& text);

}  // namespace builder
