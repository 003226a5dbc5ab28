// The warnings about style tags that nest, cross or close nothing. The
// printer keeps bold, underline and italic apart, but the reader's screen
// has one highlight: every opening tag switches it on, every closing tag
// switches it off, whichever style it names. So "{b}bold {u}under{/u} still
// bold?{/b}" shows " still bold?" in the normal colour.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/messages.h"

namespace builder {

// A style tag of the markup: its byte in the expanded text, and where it
// stood in the input (1-based).
struct StyleTagPlace {
    size_t At;
    unsigned Line;
    unsigned Column;
};

// One warning per tag whose effect on screen differs from what it says:
// a closing tag that ends the highlight while another style is still open
// (when text shows before the next tag), a closing tag whose style is not
// open, an opening tag whose style is open already. `tags` are in text
// order; the title row, which shows tags as glyphs, has none of them.
std::vector<Diagnostic> StyleTagWarnings(const std::string& text,
                                         const std::vector<StyleTagPlace>& tags);

}  // namespace builder
