// The document as plain text, for a standard output that is no terminal
// (`docreader > file`, `docreader | less`): the lines as the reader shows
// them, each whole and ended by LF, with no colours, style codes or link
// markers, and every other byte as the glyph the terminal front shows for
// it: its Unicode form in UTF-8, or else its ASCII stand-in.
#pragma once

#include <cstdint>
#include <string>

struct PlainDocument {
    // The text; the byte at position p (from 1) is Text[p - 1].
    const uint8_t* Text;
    uint16_t Length;
    // The position of the first body line; above 1 when a header line
    // holds the title.
    uint16_t BodyStart;
    // The document's character classes (256-bit maps): the style codes and
    // the digits of a link marker.
    const uint8_t* StyleCodes;
    const uint8_t* DigitChars;
};

// Appends the title line (when there is a header) and the body lines.
void AppendPlainText(const PlainDocument& document, bool utf8, std::string& out);
