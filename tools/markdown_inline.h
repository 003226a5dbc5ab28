// The inline pieces of one Markdown block (text, emphasis, code, links,
// images, HTML) as words for the flow: highlights as style codes, links to
// headings as link marks, addresses shown beside their text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/markdown_flow.h"
#include "tools/markdown_text.h"
#include "tools/markdown_tree.h"

namespace builder {

// What the inline pieces of every block share: the text conversion, the
// headings a link may name, and the counts behind the warnings given once.
struct InlineContext {
    MarkdownText& Text;
    const SourcePlaces& Places;
    std::vector<Diagnostic>& Warnings;
    // Anchor name -> heading number, for links written as (#anchor).
    const std::map<std::string, size_t>& Anchors;
    size_t StrikeCount = 0;
    size_t StrikeFirst = 0;
    struct HtmlKind {
        size_t Count = 0;
        size_t First = 0;
    };
    std::map<std::string, HtmlKind> HtmlKinds;

    void NoteHtml(const std::string& html, size_t offset);
    // The warnings about strikethrough and HTML, once for each kind.
    void CountWarnings() const;
};

// Bold (1), italic (2), underline (4): the highlight the whole block is in.
constexpr unsigned BoldText = 1;

// The block's pieces as words; `base` highlights all of them.
std::vector<Word> InlineWords(const std::vector<MdInline>& pieces, InlineContext& context,
                              unsigned base = 0);

// The text of the pieces without highlights, as written (UTF-8, entities
// decoded, line ends as spaces): for anchors, the title and the contents.
std::string PlainText(const std::vector<MdInline>& pieces);

// The text of an HTML block without its tags and comments.
std::string TextOfHtml(const std::string& html);

}  // namespace builder
