// The builder's Markdown path: a Markdown text in, the document of a reader
// out, laid out for its 80 columns, or the errors that keep it from fitting.
#pragma once

#include <string>
#include <vector>

#include "tools/markdown_layout.h"
#include "tools/messages.h"

namespace builder {

// Lays out `source` (UTF-8 Markdown). On success `document` holds the text
// for the reader's block and `inputLines` the source line of each of its
// lines. A document too big for the reader is an error that says by how
// much and names the largest sections with their sizes.
bool MarkdownToDocument(const std::string& source, const MarkdownSettings& settings,
                        std::string& document, std::vector<unsigned>& inputLines,
                        std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings);

}  // namespace builder
