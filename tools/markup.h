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

#include <string>

#include "tools/text_conversion.h"

namespace builder {

// Expands the markup in `source` (code page 437, CR line ends) into the
// document's bytes. False with the place and the reason at the first fault:
// an unknown or unclosed tag, a bad or doubled label, a link to no label, a
// label on the header line, a digit right after a link.
bool ExpandMarkup(const std::string& source, std::string& document, SourcePlace& place,
                  std::string& error);

// The document written back in markup; expanding the result gives the
// document again. Links come out as line numbers, labels are not kept.
std::string WriteMarkup(const std::string& document);

}  // namespace builder
