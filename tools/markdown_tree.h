// A Markdown document as the parser saw it: a tree of blocks whose leaves
// hold the inline pieces (text, spans opening and closing). The layout works
// on this tree, so it never meets the parser's own types.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace builder {

enum class MdBlockKind {
    Document,
    Quote,
    BulletList,
    OrderedList,
    ListItem,
    Rule,
    Heading,
    Code,
    Html,
    Paragraph,
    Table,
    TableRow,
    TableCell,
};

enum class MdInlineKind {
    Text,       // ordinary text, UTF-8 as written (entities still to decode)
    Entity,     // an entity such as &amp; or &#169;, as written
    Code,       // the text of a code span
    Html,       // inline HTML, as written
    SoftBreak,  // a line end that joins
    HardBreak,  // a line end that stays
    NullChar,   // a NUL in the source
    EmphasisOn,
    EmphasisOff,
    StrongOn,
    StrongOff,
    CodeOn,
    CodeOff,
    StrikeOn,
    StrikeOff,
    LinkOn,  // Target: the address
    LinkOff,
    ImageOn,  // Target: the picture's address
    ImageOff,
};

struct MdInline {
    MdInlineKind Kind = MdInlineKind::Text;
    std::string Text;   // the text, or a link's or image's address
    size_t Offset = 0;  // where it stands in the source (bytes from the start)
    bool Autolink = false;
};

enum class MdAlign { Default, Left, Center, Right };

struct MdBlock {
    MdBlockKind Kind = MdBlockKind::Document;
    unsigned Level = 0;    // heading level 1..6
    unsigned Start = 1;    // first number of an ordered list
    char Delimiter = '.';  // '.' or ')' after an ordered list's numbers
    bool Tight = false;    // a list whose items are not set apart by blank lines
    bool Task = false;     // a list item with a check box
    bool Checked = false;
    bool HeaderCell = false;  // a cell of a table's head row
    MdAlign Align = MdAlign::Default;
    size_t Offset = 0;  // where its first text stands in the source
    bool HasOffset = false;
    std::vector<MdInline> Inlines;  // of a leaf: paragraph, heading, code, HTML, cell
    std::vector<MdBlock> Children;
};

// True when the builder was made with the Markdown parser.
bool MarkdownAvailable();

// Parses `source` (UTF-8) as CommonMark with tables, strikethrough and task
// lists. False, with `error` saying why, when no parser is built in or it
// failed.
bool ParseMarkdown(const std::string& source, MdBlock& document, std::string& error);

}  // namespace builder
