// Text between the user's files and the reader's bytes: UTF-8 with LF, CR LF
// or CR line ends on the outside, code page 437 with CR line ends inside the
// block. Every character becomes the byte whose glyph the reader draws for
// it, the PC's glyphs for 01h..1Fh and 7Fh (smileys, arrows, card suits)
// included, unless that byte acts where it stands (see byte_meanings.h).
#pragma once

#include <string>
#include <vector>

#include "tools/messages.h"

namespace builder {

// UTF-8 to code page 437. LF, CR LF and a lone CR each become one CR; a
// leading byte-order mark is dropped. Every character that cannot become
// its byte adds an error with its line and column (counted in characters)
// and leaves one byte in its place ('?', or a control character's own byte),
// so that later steps still see every column.
// With `markup`, a control character other than TAB and the line ends is an
// error too (the markup writes what they would do); without, it is kept as
// the byte it is. True when no error was added.
bool Utf8ToCp437(const std::string& input, bool markup, std::string& output,
                 std::vector<Diagnostic>& errors);

// Code page 437 to UTF-8, every CR written as LF and every byte that the
// reader draws as a glyph written as that glyph. The bytes that act (TAB
// always; a style byte or link byte outside the title row) and byte 0 stay
// as they are, so that the text builds into the same document again; with
// `forTerminal` only TAB stays, so the text carries no other control byte.
std::string Cp437ToUtf8(const std::string& document, bool forTerminal);

}  // namespace builder
