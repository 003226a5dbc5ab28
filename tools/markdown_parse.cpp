// The Markdown parser's events gathered into the block tree of
// markdown_tree.h.
#include <md4c.h>

#include "tools/markdown_tree.h"

namespace builder {

// Drives md4c over the source and turns its callbacks into a tree of blocks with flat lists of
// inline pieces. ParseMarkdown seeds a Gathering with the document block and hands it to each
// callback as user data. EnterBlock and LeaveBlock move a stack of open blocks down and up, while
// EnterSpan, LeaveSpan and Text append pieces to the leaf at its top. Spans are not nested in the
// tree: an On piece and an Off piece bracket their contents. The callbacks return 0, since any
// other value would stop the parse.
bool MarkdownAvailable() {
    return true;
}
namespace {

bool IsLeaf(MdBlockKind kind) {
    return kind == MdBlockKind::Paragraph || kind == MdBlockKind::Heading ||
           kind == MdBlockKind::Code || kind == MdBlockKind::Html || kind == MdBlockKind::TableCell;
}

struct Gathering {
    // Must be the very string whose buffer md_parse reads, because offsets are found by pointer
    // distance from its start.
    const std::string& Source;
    // The path from the document down to the innermost open block, parallel to LoosePart. The
    // pointers lead into Children vectors, which may move their elements when they grow. They stay
    // valid because only the innermost block gains children, so no vector holding an open block
    // grows meanwhile.
    std::vector<MdBlock*> Open;
    // The innermost open block ends with a paragraph of its own making: the
    // text of a tight list item, which the parser gives without one.
    std::vector<bool> LoosePart;

    // Source.size() doubles as the answer for text outside the source, such as the null pointer of
    // a span event or a string the parser built itself.
    size_t OffsetOf(const MD_CHAR* text) const {
        const char* base = Source.data();
        return text >= base && text <= base + Source.size() ? static_cast<size_t>(text - base)
                                                            : Source.size();
    }
    bool InSource(const MD_CHAR* text) const { return OffsetOf(text) < Source.size(); }

    // The block that takes inline pieces now.
    MdBlock& Leaf() {
        MdBlock& top = *Open.back();
        if (IsLeaf(top.Kind)) {
            return top;
        }
        // Consecutive pieces of a tight item share one paragraph. Once a nested block has been
        // entered the flag is down again, so later text starts a new paragraph after that block
        // instead of landing inside it.
        if (!LoosePart.back()) {
            MdBlock part;
            part.Kind = MdBlockKind::Paragraph;
            top.Children.push_back(part);
            LoosePart.back() = true;
        }
        return top.Children.back();
    }

    void Add(MdInlineKind kind, const MD_CHAR* text, size_t size, bool withText) {
        MdBlock& leaf = Leaf();
        MdInline piece;
        piece.Kind = kind;
        if (withText) {
            // Copied, as the parser's pointer need not outlive the callback.
            piece.Text.assign(text, size);
        }
        piece.Offset = OffsetOf(text);
        // The leaf takes the offset of its first piece that lies in the source. For "**a**",
        // StrongOn gets offset 5, the source size, and is passed over; the text "a" then sets the
        // leaf's offset to 2. A leaf without such a piece keeps HasOffset false.
        if (!leaf.HasOffset && InSource(text)) {
            leaf.Offset = piece.Offset;
            leaf.HasOffset = true;
        }
        leaf.Inlines.push_back(piece);
    }
};

MdAlign AlignOf(MD_ALIGN align) {
    switch (align) {
        case MD_ALIGN_LEFT:
            return MdAlign::Left;
        case MD_ALIGN_CENTER:
            return MdAlign::Center;
        case MD_ALIGN_RIGHT:
            return MdAlign::Right;
        default:
            return MdAlign::Default;
    }
}

// The block the parser opens, with what its detail says; false for the
// parser's grouping blocks that the tree leaves out (table head and body).
bool DescribeBlock(MD_BLOCKTYPE type, void* detail, MdBlock& block) {
    switch (type) {
        case MD_BLOCK_DOC:
            block.Kind = MdBlockKind::Document;
            break;
        case MD_BLOCK_QUOTE:
            block.Kind = MdBlockKind::Quote;
            break;
        case MD_BLOCK_UL:
            block.Kind = MdBlockKind::BulletList;
            block.Tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
            break;
        case MD_BLOCK_OL: {
            const auto* ol = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
            block.Kind = MdBlockKind::OrderedList;
            block.Tight = ol->is_tight != 0;
            block.Start = ol->start;
            block.Delimiter = ol->mark_delimiter;
            break;
        }
        case MD_BLOCK_LI: {
            const auto* li = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
            block.Kind = MdBlockKind::ListItem;
            block.Task = li->is_task != 0;
            // Means something only when Task is set; the parser defines the mark for task items
            // alone.
            block.Checked = li->task_mark == 'x' || li->task_mark == 'X';
            break;
        }
        case MD_BLOCK_HR:
            block.Kind = MdBlockKind::Rule;
            break;
        case MD_BLOCK_H:
            block.Kind = MdBlockKind::Heading;
            block.Level = static_cast<MD_BLOCK_H_DETAIL*>(detail)->level;
            break;
        case MD_BLOCK_CODE:
            block.Kind = MdBlockKind::Code;
            break;
        case MD_BLOCK_HTML:
            block.Kind = MdBlockKind::Html;
            break;
        case MD_BLOCK_P:
            block.Kind = MdBlockKind::Paragraph;
            break;
        case MD_BLOCK_TABLE:
            block.Kind = MdBlockKind::Table;
            break;
        case MD_BLOCK_TR:
            block.Kind = MdBlockKind::TableRow;
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            block.Kind = MdBlockKind::TableCell;
            block.HeaderCell = type == MD_BLOCK_TH;
            // Header and body cells share the same detail struct, so one cast serves both.
            block.Align = AlignOf(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align);
            break;
        default:
            return false;
    }
    return true;
}

int EnterBlock(MD_BLOCKTYPE type, void* detail, void* data) {
    auto& gathering = *static_cast<Gathering*>(data);
    MdBlock block;
    if (!DescribeBlock(type, detail, block)) {
        return 0;
    }
    // The document block is already at the bottom of the stack, so it is filled in place and not
    // pushed. LeaveBlock therefore must not pop for it.
    if (type == MD_BLOCK_DOC) {
        *gathering.Open.back() = block;
        return 0;
    }
    MdBlock& parent = *gathering.Open.back();
    // Has to come before the push below, while back() still refers to the parent.
    gathering.LoosePart.back() = false;
    parent.Children.push_back(block);
    // Points at the copy inside the tree, not at the local block, which is gone on return.
    gathering.Open.push_back(&parent.Children.back());
    gathering.LoosePart.push_back(false);
    return 0;
}

int LeaveBlock(MD_BLOCKTYPE type, void*, void* data) {
    auto& gathering = *static_cast<Gathering*>(data);
    // These are the types for which EnterBlock pushed nothing. The list must match it and
    // DescribeBlock's default case: popping for a table head would close the table itself, and its
    // later rows would land in the table's parent.
    const bool grouping = type == MD_BLOCK_DOC || type == MD_BLOCK_THEAD || type == MD_BLOCK_TBODY;
    if (!grouping && gathering.Open.size() > 1) {
        gathering.Open.pop_back();
        gathering.LoosePart.pop_back();
    }
    return 0;
}

int EnterSpan(MD_SPANTYPE type, void* detail, void* data) {
    auto& gathering = *static_cast<Gathering*>(data);
    switch (type) {
        case MD_SPAN_EM:
            gathering.Add(MdInlineKind::EmphasisOn, nullptr, 0, false);
            break;
        case MD_SPAN_STRONG:
            gathering.Add(MdInlineKind::StrongOn, nullptr, 0, false);
            break;
        case MD_SPAN_CODE:
            gathering.Add(MdInlineKind::CodeOn, nullptr, 0, false);
            break;
        case MD_SPAN_DEL:
            gathering.Add(MdInlineKind::StrikeOn, nullptr, 0, false);
            break;
        case MD_SPAN_A: {
            const auto* a = static_cast<MD_SPAN_A_DETAIL*>(detail);
            // The address travels as the text of the LinkOn piece. The detail's division into
            // substrings is not read, so an entity in the address stays as written.
            gathering.Add(MdInlineKind::LinkOn, a->href.text, a->href.size, true);
            break;
        }
        case MD_SPAN_IMG: {
            const auto* img = static_cast<MD_SPAN_IMG_DETAIL*>(detail);
            gathering.Add(MdInlineKind::ImageOn, img->src.text, img->src.size, true);
            break;
        }
        default:
            break;
    }
    return 0;
}

int LeaveSpan(MD_SPANTYPE type, void*, void* data) {
    auto& gathering = *static_cast<Gathering*>(data);
    const MdInlineKind kinds[] = {MdInlineKind::EmphasisOff, MdInlineKind::StrongOff,
                                  MdInlineKind::LinkOff,     MdInlineKind::ImageOff,
                                  MdInlineKind::CodeOff,     MdInlineKind::StrikeOff};
    const MD_SPANTYPE types[] = {MD_SPAN_EM,  MD_SPAN_STRONG, MD_SPAN_A,
                                 MD_SPAN_IMG, MD_SPAN_CODE,   MD_SPAN_DEL};
    // The two arrays pair up by index: MD_SPAN_A is at 2, and so is LinkOff. A type not listed
    // adds nothing, just as EnterSpan ignores it, so On and Off pieces stay balanced.
    for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i) {
        if (types[i] == type) {
            gathering.Add(kinds[i], nullptr, 0, false);
        }
    }
    return 0;
}

int Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
    auto& gathering = *static_cast<Gathering*>(data);
    switch (type) {
        case MD_TEXT_NULLCHAR:
            gathering.Add(MdInlineKind::NullChar, text, size, false);
            break;
        case MD_TEXT_BR:
            gathering.Add(MdInlineKind::HardBreak, text, size, false);
            break;
        case MD_TEXT_SOFTBR:
            gathering.Add(MdInlineKind::SoftBreak, text, size, false);
            break;
        case MD_TEXT_ENTITY:
            gathering.Add(MdInlineKind::Entity, text, size, true);
            break;
        case MD_TEXT_CODE:
            gathering.Add(MdInlineKind::Code, text, size, true);
            break;
        case MD_TEXT_HTML:
            gathering.Add(MdInlineKind::Html, text, size, true);
            break;
        default:
            // Ordinary text comes here, along with any text type that has no case above.
            gathering.Add(MdInlineKind::Text, text, size, true);
            break;
    }
    return 0;
}

}  // namespace

bool ParseMarkdown(const std::string& source, MdBlock& document, std::string& error) {
    document = MdBlock();
    // Both stacks start with one entry, so back() is valid from the first event on; LeaveBlock
    // keeps that entry.
    Gathering gathering{source, {&document}, {false}};
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS |
                   MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEWWWAUTOLINKS;
    parser.enter_block = EnterBlock;
    parser.leave_block = LeaveBlock;
    parser.enter_span = EnterSpan;
    parser.leave_span = LeaveSpan;
    parser.text = Text;
    // The callbacks never ask to stop, so a nonzero result comes from the parser itself. The
    // document may then hold a partly built tree.
    if (md_parse(source.data(), static_cast<MD_SIZE>(source.size()), &parser, &gathering) != 0) {
        error = "the Markdown parser gave up (out of memory?)";
        return false;
    }
    return true;
}

}  // namespace builder
