// The builder's markup: what a text editor cannot type comfortably, written
// in braces. Every tag is ASCII, so the markup is read after the text has
// become code page 437 and each character is still one byte.
//
//   {b} {/b}   bold on and off          (style codes 6 and 5)
//   {u} {/u}   underline on and off     (style codes 3 and 4)
//   {i} {/i}   italic on and off        (style codes 16 and 17)
//   {>42}      a link to body line 42   (byte 15, then the digits)
//   {>name}    a link to the line that holds the label `name`
//   {#name}    the label `name`: names the body line it stands on
//   {{         one literal {
//
// The screen shows every highlight pair in the highlight colour; the printer
// shows them as underline, bold and italic.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/messages.h"

namespace builder {

// A link to a label, whose line number is known only once the lines are
// final (wrapping may still move them).
struct LabelLink {
    size_t At;       // where its digits go: right after its link byte
    size_t LabelAt;  // where the label stood in the text
};

// A document whose label links have no digits yet.
struct MarkedDocument {
    std::string Text;
    std::vector<LabelLink> LabelLinks;  // in text order
};

// Expands the markup in `source` (code page 437, CR line ends). Adds an
// error with its line and column for every fault: an unknown or unclosed tag,
// a bad or doubled label, a link to no label, a label on the header line, a
// digit right after a link. A highlight tag or link on the header line adds a
// warning: the title row shows its byte as a glyph; so does a style tag that
// nests, crosses or closes nothing (style_tag_checks.h), since the screen has
// one highlight. True when there was no error.
bool ExpandMarkup(const std::string& source, MarkedDocument& document,
                  std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings);

// The text with every label link's body line written in.
std::string ResolveLabelLinks(const MarkedDocument& document);

// The document written back in markup; expanding the result gives the
// document again. Links come out as line numbers, labels are not kept; the
// title row, which shows every byte as its glyph, stays as it is but for {{.
std::string WriteMarkup(const std::string& document);

}  // namespace builder
