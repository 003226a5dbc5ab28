// A parsed Markdown document laid out for the reader's 80 columns: the
// title row, the contents menu, headings, paragraphs, lists, quotes, code
// and tables, in code page 437 with the reader's style codes and links.
#pragma once

#include <string>
#include <vector>

#include "tools/markdown_tree.h"
#include "tools/messages.h"

namespace builder {

struct MarkdownSettings {
    std::string Title;        // UTF-8; used when HaveTitle
    bool HaveTitle = false;   // --title: the first level-1 heading stays a heading
    std::string NamedTitle;   // the title when there is no level-1 heading
    bool Contents = true;     // the contents menu, for three sections or more
    char HeaderLetter = 'f';  // f: printing and files, p: printing, #: neither
};

struct LaidOutSection {
    std::string Name;   // code page 437
    unsigned Line = 0;  // the body line of its heading
};

struct LaidOut {
    std::string Document;              // header line and body, CR line ends
    std::vector<unsigned> InputLines;  // the source line of each document line
    std::vector<LaidOutSection> Sections;
};

// Lays out `tree`, parsed from `source`. Adds an error for each character
// that cannot be written and the warnings about what the reader cannot show.
void LayOutMarkdown(const MdBlock& tree, const std::string& source,
                    const MarkdownSettings& settings, LaidOut& result,
                    std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings);

}  // namespace builder
