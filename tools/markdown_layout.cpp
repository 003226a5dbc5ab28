// The blocks of a Markdown document, laid out line by line. Every character
// the layout adds (bullets, bars, rules, boxes, the cut mark) is a code page
// 437 byte from 80h up, which a printer and a file show as itself.
#include "tools/markdown_layout.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "tools/byte_meanings.h"
#include "tools/markdown_flow.h"
#include "tools/markdown_inline.h"
#include "tools/markdown_text.h"

namespace builder {
namespace {

// Lays out a block tree as lines for the 80-column screen. Layout first gathers the headings,
// picks the title and the section level and names the anchors, so that links and the contents menu
// can refer to headings not yet placed. It then walks the tree, and the blocks hand their lines to
// the Emitter, which adds list and quote prefixes and holds back blank lines. The walk notes the
// body line of each heading it meets, and Assemble, run last, puts those lines into the link
// marks.
constexpr unsigned ScreenColumns = 80;
constexpr unsigned CodeIndent = 2;
constexpr unsigned TabColumns = 8;
constexpr size_t MenuDigits = 9;
// Lists and quotes nested deeper than this many columns indent no further:
// the text keeps half the screen.
constexpr unsigned DeepestIndent = ScreenColumns / 2;

constexpr char DoubleRule = '\xCD';                   // ═
constexpr char SingleRule = '\xC4';                   // ─
constexpr char Bar = '\xB3';                          // │
constexpr char CutMark = '\xAF';                      // »
const char* const Bullets[] = {"\xFE", "-", "\xFA"};  // ■ - ·

// The corners and joints of a table's lines: left, middle, right.
struct BoxLine {
    char Left, Middle, Right;
};
constexpr BoxLine TopLine{'\xDA', '\xC2', '\xBF'};     // ┌ ┬ ┐
constexpr BoxLine InnerLine{'\xC3', '\xC5', '\xB4'};   // ├ ┼ ┤
constexpr BoxLine BottomLine{'\xC0', '\xC1', '\xD9'};  // └ ┴ ┘

std::string TrimmedEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The lines of the body, each with the prefixes of the blocks around it: a
// list item's marker on its first line and a hanging indent below, a
// quote's bar on every line.
class Emitter {
  public:
    // Rest is as wide as First in the frames pushed below, so the width holds for a first line
    // too. A quote (2) around an item "10. " (4) leaves 74 columns; however deep the nesting, at
    // least 40 remain.
    unsigned Width() const {
        unsigned used = 0;
        for (const Frame& frame : Frames_) {
            used += static_cast<unsigned>(frame.Rest.size());
        }
        return ScreenColumns - std::min(used, DeepestIndent);
    }
    // A pending blank line is not counted, so Quote and List can tell by this whether their
    // content has written anything.
    size_t Count() const { return Lines.size(); }
    // The body line the next line will be.
    unsigned NextLine() const { return static_cast<unsigned>(Lines.size() + (Gap_ ? 1 : 0) + 1); }
    // A blank line before the next line, but not at the start of a block.
    void Gap() {
        // A flag and not a line: several requests in a row make one blank line, and one still
        // pending at the end of the body is never written.
        if (!AtStart_ && !Lines.empty()) {
            Gap_ = true;
        }
    }
    void Line(const std::string& content, unsigned source) {
        FlushGap(source);
        std::string prefix;
        for (Frame& frame : Frames_) {
            // First goes on the frame's first line even when that line belongs to a block nested
            // in it: for "- - a" both markers stand on one line.
            prefix += frame.Used ? frame.Rest : frame.First;
            frame.Used = true;
        }
        // The same limit as in Width, so prefix and content together stay within 80 columns.
        prefix.resize(std::min<size_t>(prefix.size(), DeepestIndent));
        Add(content.empty() ? TrimmedEnd(prefix) : prefix + content, source);
        AtStart_ = false;
    }
    // A block that opens lays its blank line before it in the blocks around.
    void Push(const std::string& first, const std::string& rest, unsigned source) {
        // Flushed before the frame is added: the blank line above a quote carries the bars of the
        // outer blocks, not the new one.
        FlushGap(source);
        Frames_.push_back({first, rest, false});
        // Keeps a gap from coming between a marker and the first line of its block.
        AtStart_ = true;
    }
    // Each Push needs its Pop. A gap still pending is written later, with the outer prefixes
    // alone.
    void Pop() { Frames_.pop_back(); }

    // Lines and Sources run side by side, one source line for each line, and Assemble reads them
    // by the same index; Add keeps them in step.
    std::vector<std::string> Lines;
    std::vector<unsigned> Sources;

  private:
    struct Frame {
        std::string First;
        std::string Rest;
        bool Used;
    };
    void FlushGap(unsigned source) {
        if (Gap_) {
            std::string blank;
            for (const Frame& frame : Frames_) {
                // Rest and not First: Gap does nothing until a line has followed the last Push, so
                // the markers of the open frames are already out.
                blank += frame.Rest;
            }
            blank.resize(std::min<size_t>(blank.size(), DeepestIndent));
            Add(TrimmedEnd(blank), source);
            Gap_ = false;
        }
    }
    void Add(const std::string& line, unsigned source) {
        Lines.push_back(line);
        Sources.push_back(source);
    }
    std::vector<Frame> Frames_;
    bool Gap_ = false;
    bool AtStart_ = true;
};

// GitHub's anchor of a heading: lower case, spaces as '-', other ASCII
// punctuation left out; letters beyond ASCII stay.
std::string AnchorOf(const std::string& text) {
    std::string anchor;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // "What's new?" gives "whats-new" and "A & B" gives "a--b". Bytes from 80h up belong to
        // UTF-8 characters and are kept unchanged.
        if (byte >= 0x80 || std::isalnum(byte) || c == '-' || c == '_') {
            anchor.push_back(static_cast<char>(byte < 0x80 ? std::tolower(byte) : byte));
        } else if (c == ' ') {
            anchor.push_back('-');
        }
    }
    return anchor;
}

struct HeadingInfo {
    unsigned Level;
    std::string Plain;
    size_t Offset;
    unsigned Line = 0;
};

// Parents before children, in document order. Heading counts along with Next_ and finds its entry
// by that count, so both walks must meet the headings in the same order.
void CollectHeadings(const MdBlock& block, std::vector<HeadingInfo>& headings) {
    if (block.Kind == MdBlockKind::Heading) {
        headings.push_back({block.Level, PlainText(block.Inlines), block.Offset});
    }
    for (const MdBlock& child : block.Children) {
        CollectHeadings(child, headings);
    }
}

std::string Spaces(size_t n) {
    return std::string(n, ' ');
}

class Layout {
  public:
    Layout(const std::string& source, const SourcePlaces& places, const MarkdownSettings& settings,
           std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings)
        : Source_(source),
          Places_(places),
          Settings_(settings),
          Errors_(errors),
          Text_(places, errors),
          Context_{Text_, places, warnings, Anchors_, 0, 0, {}} {}

    void Run(const MdBlock& tree, LaidOut& result) {
        CollectHeadings(tree, Headings_);
        ChooseTitleAndSections();
        std::map<std::string, unsigned> repeats;
        for (size_t i = 0; i < Headings_.size(); ++i) {
            const std::string base = AnchorOf(Headings_[i].Plain);
            unsigned& seen = repeats[base];
            // Headings of the same name are told apart by a number: two of "Setup" become "setup"
            // and "setup-1". If an anchor is taken already, emplace leaves it with the earlier
            // heading.
            std::string anchor = seen == 0 ? base : base + "-" + std::to_string(seen);
            ++seen;
            Anchors_.emplace(anchor, i);
        }
        // Before the walk, so that the menu heads the body; its links stay marks until Assemble
        // knows the lines.
        if (Settings_.Contents) {
            ContentsMenu();
        }
        Children(tree, false);
        Context_.CountWarnings();
        Text_.ReplacementWarnings(Context_.Warnings);
        Assemble(result);
    }

  private:
    // The title: --title, or the first level-1 heading, which then leaves
    // the body. The sections: the highest level of the other headings, or
    // the next one where that level has a single heading (a text under
    // --title whose one level-1 heading heads it all).
    void ChooseTitleAndSections() {
        // With --title the loop does not run and Title_ stays -1, so the first level-1 heading is
        // laid out in the body like the others.
        for (size_t i = 0; i < Headings_.size() && !Settings_.HaveTitle; ++i) {
            if (Headings_[i].Level == 1) {
                Title_ = static_cast<int>(i);
                break;
            }
        }
        // Levels use slots 1 to 7; slot 7 takes whatever is deeper than 6, and the search below
        // stops there when it finds no heading.
        unsigned count[8] = {};
        for (size_t i = 0; i < Headings_.size(); ++i) {
            if (static_cast<int>(i) != Title_) {
                ++count[std::min(Headings_[i].Level, 7u)];
            }
        }
        SectionLevel_ = 1;
        while (SectionLevel_ < 7 && count[SectionLevel_] == 0) {
            ++SectionLevel_;
        }
        // Headings of levels 1, 2, 2 and 3 under --title: level 1 has one heading and level 2 has
        // two, so the sections are at level 2.
        if (SectionLevel_ < 6 && count[SectionLevel_] == 1 && count[SectionLevel_ + 1] > 0) {
            ++SectionLevel_;
        }
    }

    std::string MenuName(const HeadingInfo& heading, size_t room) {
        std::vector<Diagnostic> ignored;
        MarkdownText quiet(Places_, ignored);
        // Faults are dropped here, since the heading's own layout converts the same text with the
        // real lists. The plain text has no offset of its own, so the end of the source stands in
        // for one.
        std::string name = quiet.Convert(heading.Plain, Source_.size());
        if (name.size() > room) {
            // A name of 90 bytes in a room of 75 keeps 72 of them and ends in "...".
            name = name.substr(0, room > 3 ? room - 3 : room) + (room > 3 ? "..." : "");
        }
        return name;
    }

    // One entry for each section, with its subsections beneath; digits 1 to
    // 9 before the first nine links, so that the digit keys and Alt-digits
    // lead to them. With more than nine entries only sections have digits.
    void ContentsMenu() {
        std::vector<size_t> entries;
        size_t sections = 0;
        for (size_t i = 0; i < Headings_.size(); ++i) {
            const unsigned level = Headings_[i].Level;
            if (static_cast<int>(i) != Title_ &&
                (level == SectionLevel_ || level == SectionLevel_ + 1)) {
                entries.push_back(i);
                sections += level == SectionLevel_ ? 1 : 0;
            }
        }
        // Subsections do not count here: two sections with ten subsections get no menu.
        if (sections < 3) {
            return;
        }
        const bool subsNumbered = entries.size() <= MenuDigits;
        Out_.Line(
            std::string(1, static_cast<char>(BoldOn)) + "Contents" + static_cast<char>(BoldOff), 0);
        Out_.Gap();
        size_t digit = 0;
        for (size_t i : entries) {
            const bool sub = Headings_[i].Level != SectionLevel_;
            const std::string indent = Spaces(sub ? 6 : 2);
            const bool numbered = (subsNumbered || !sub) && digit < MenuDigits;
            std::string line = indent;
            if (numbered) {
                line += static_cast<char>(BoldOn);
                line += static_cast<char>('1' + digit++);
                line += static_cast<char>(BoldOff);
                line += PendingLinkMark(i) + "  ";
            } else {
                // As wide as a digit and its two blanks, so that names line up; the link mark
                // takes no column.
                line += "   ";
            }
            line += MenuName(Headings_[i], ScreenColumns - indent.size() - 3);
            Out_.Line(line, Places_.LineOf(Headings_[i].Offset));
        }
        Out_.Gap();
    }

    unsigned SourceLine(const MdBlock& block) {
        // A block without an offset takes the line of the last one that had it.
        if (block.HasOffset) {
            LastSource_ = Places_.LineOf(block.Offset);
        }
        return LastSource_;
    }

    void Children(const MdBlock& block, bool tight) {
        for (const MdBlock& child : block.Children) {
            Block(child, tight);
        }
    }

    void Block(const MdBlock& block, bool tight) {
        switch (block.Kind) {
            case MdBlockKind::Paragraph:
                Paragraph(block.Inlines, SourceLine(block), tight);
                break;
            case MdBlockKind::Heading:
                Heading(block);
                break;
            case MdBlockKind::Code:
                Code(block);
                break;
            case MdBlockKind::Html:
                Html(block, tight);
                break;
            case MdBlockKind::Rule:
                Out_.Gap();
                Out_.Line(std::string(Out_.Width(), SingleRule), LastSource_);
                break;
            case MdBlockKind::Quote:
                Quote(block);
                break;
            case MdBlockKind::BulletList:
            case MdBlockKind::OrderedList:
                List(block, tight);
                break;
            case MdBlockKind::Table:
                Table(block);
                break;
            default:
                Children(block, tight);
                break;
        }
    }

    void Paragraph(const std::vector<MdInline>& pieces, unsigned source, bool tight) {
        const std::vector<Word> words = InlineWords(pieces, Context_);
        // Returns before asking for a gap, so a block without words, such as HTML of tags alone,
        // leaves no blank line.
        if (words.empty()) {
            return;
        }
        if (!tight) {
            Out_.Gap();
        }
        for (const std::string& line : Flow(words, Out_.Width())) {
            Out_.Line(line, source);
        }
    }

    void Heading(const MdBlock& heading) {
        // Counted for the title too, or each later heading would take its neighbour's entry.
        const size_t index = Next_++;
        const unsigned source = SourceLine(heading);
        if (static_cast<int>(index) == Title_) {
            // The title has no line in the body, so a link to it leads to the body line that comes
            // next.
            Headings_[index].Line = Out_.NextLine();
            return;
        }
        Out_.Gap();
        Headings_[index].Line = Out_.NextLine();
        std::vector<std::string> lines =
            Flow(InlineWords(heading.Inlines, Context_, BoldText), Out_.Width());
        if (lines.empty()) {
            // An empty heading still takes a line, because its line number has been noted already.
            lines.push_back("");
        }
        unsigned widest = 0;
        for (const std::string& line : lines) {
            Out_.Line(line, source);
            widest = std::max(widest, ColumnsOf(line));
        }
        if (heading.Level <= 2 && widest > 0) {
            Out_.Line(std::string(widest, heading.Level == 1 ? DoubleRule : SingleRule), source);
        }
        if (heading.Level == SectionLevel_) {
            std::vector<Diagnostic> ignored;
            MarkdownText quiet(Places_, ignored);
            Sections_.push_back(
                {quiet.Convert(Headings_[index].Plain, Source_.size()), Headings_[index].Line});
        }
    }

    // One line of a code block, indented and cut with » where it does not fit.
    void CodeLine(const std::string& text, unsigned source) {
        const unsigned room = Out_.Width() > CodeIndent + 1 ? Out_.Width() - CodeIndent : 1;
        if (text.size() > room) {
            // The count includes prefix and indent: at full width the room is 78, so a line of 100
            // bytes is said to take 102 columns.
            Context_.Warnings.push_back(
                {source, 0,
                 "the code line takes " + std::to_string(text.size() + ScreenColumns - room) +
                     " columns with its indent, and the reader cannot scroll sideways: it is "
                     "cut at column " +
                     std::to_string(ScreenColumns) + " with \xC2\xBB"});
            // At full width, 2 columns of indent, 77 of text and the mark make 80.
            Out_.Line(Spaces(CodeIndent) + text.substr(0, room - 1) + CutMark, source);
        } else {
            Out_.Line(text.empty() ? "" : Spaces(CodeIndent) + text, source);
        }
    }

    void Code(const MdBlock& code) {
        Out_.Gap();
        unsigned source = SourceLine(code);
        std::string line;
        size_t lineOffset = Source_.size();
        // True once the line has text or a tab. It makes the last line come out when no line end
        // follows it, and adds no empty line when one does.
        bool open = false;
        for (const MdInline& piece : code.Inlines) {
            const std::string& text = piece.Text;
            for (size_t at = 0; at < text.size();) {
                if (text[at] == '\n') {
                    CodeLine(line, source);
                    line.clear();
                    open = false;
                    ++source;
                    ++at;
                    continue;
                }
                if (text[at] == '\t') {
                    // To the next multiple of 8 within the code, the indent not counted: at 3
                    // columns it adds 5, at 8 it adds 8.
                    line += Spaces(TabColumns - line.size() % TabColumns);
                    ++at;
                    open = true;
                    continue;
                }
                size_t end = at;
                while (end < text.size() && text[end] != '\n' && text[end] != '\t') {
                    ++end;
                }
                // The first run of a line takes its source line from its offset; the count kept at
                // each line end carries over lines without text.
                if (!open && piece.Offset < Source_.size()) {
                    lineOffset = piece.Offset + at;
                    source = Places_.LineOf(lineOffset);
                }
                line += Text_.Convert(text.substr(at, end - at), piece.Offset + at);
                open = true;
                at = end;
            }
        }
        if (open) {
            CodeLine(line, source);
        }
        // Blocks without an offset that follow take their line from the end of the code and not
        // from its start.
        LastSource_ = source;
    }

    // HTML blocks are left out but for their text (a <details> block's
    // summary, a centred paragraph's words).
    void Html(const MdBlock& html, bool tight) {
        std::string text;
        for (const MdInline& piece : html.Inlines) {
            text += piece.Text;
        }
        // Only a "<" before a letter, "/" or "!" is counted, so one that stands before a blank
        // gives no warning.
        for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
            const char next = at + 1 < text.size() ? text[at + 1] : ' ';
            if (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!') {
                Context_.NoteHtml(text.substr(at), html.HasOffset ? html.Offset : Source_.size());
            }
        }
        MdInline kept;
        kept.Kind = MdInlineKind::Text;
        // Handed on as one text piece, so it is flowed anew: line ends inside the block become
        // gaps between words.
        kept.Text = TextOfHtml(text);
        kept.Offset = html.HasOffset ? html.Offset : Source_.size();
        Paragraph({kept}, SourceLine(html), tight);
    }

    void Quote(const MdBlock& quote) {
        Out_.Gap();
        const std::string bar = std::string(1, Bar) + " ";
        Out_.Push(bar, bar, LastSource_);
        const size_t before = Out_.Count();
        Children(quote, false);
        // An empty quote still shows its bar, just as an empty list item shows its marker; the
        // frame's first line must be out before it is popped.
        if (Out_.Count() == before) {
            Out_.Line("", LastSource_);
        }
        Out_.Pop();
    }

    void List(const MdBlock& list, bool tight) {
        if (!tight) {
            Out_.Gap();
        }
        const bool ordered = list.Kind == MdBlockKind::OrderedList;
        const size_t depth = BulletDepth_;
        // Only bullet lists move on to the next bullet. Ordered lists between them do not count,
        // and a fourth level starts again with the first bullet.
        BulletDepth_ += ordered ? 0 : 1;
        unsigned number = list.Start;
        bool first = true;
        for (const MdBlock& item : list.Children) {
            if (!list.Tight && !first) {
                Out_.Gap();
            }
            first = false;
            // The number moves on for a task item too, though a box then replaces the marker:
            // counting from 3, with the second item an open task, the markers are "3.", "[ ]" and
            // "5.".
            std::string marker = ordered ? std::to_string(number++) + list.Delimiter
                                         : Bullets[depth % (sizeof Bullets / sizeof Bullets[0])];
            if (item.Task) {
                marker = item.Checked ? "[x]" : "[ ]";
            }
            // The hanging indent is the item's own marker and one blank: 3 columns for "9.", 4 for
            // "10.".
            Out_.Push(marker + " ", Spaces(ColumnsOf(marker) + 1), LastSource_);
            const size_t before = Out_.Count();
            Children(item, list.Tight);
            if (Out_.Count() == before) {
                Out_.Line("", LastSource_);
            }
            Out_.Pop();
        }
        BulletDepth_ = depth;
    }

    struct Cell {
        std::vector<Word> Words;
        MdAlign Align = MdAlign::Default;
        unsigned Natural = 0;  // its columns on one line
    };

    static std::string BoxRule(const BoxLine& box, const std::vector<unsigned>& widths) {
        std::string line(1, box.Left);
        for (size_t c = 0; c < widths.size(); ++c) {
            // Two more than the width, for the blank on each side of a cell: widths 3 and 5 make a
            // rule of 5 + 7 columns and three joints, 15 in all.
            line += std::string(widths[c] + 2, SingleRule);
            line += c + 1 < widths.size() ? box.Middle : box.Right;
        }
        return line;
    }

    static std::string Aligned(const std::string& text, unsigned width, MdAlign align) {
        const unsigned used = ColumnsOf(text);
        // 0 for text wider than its column, where the unsigned difference would wrap.
        const unsigned pad = used < width ? width - used : 0;
        switch (align) {
            case MdAlign::Right:
                return Spaces(pad) + text;
            case MdAlign::Center:
                // An odd blank goes to the right: 3 are split into 1 and 2.
                return Spaces(pad / 2) + text + Spaces(pad - pad / 2);
            default:
                return text + Spaces(pad);
        }
    }

    // Columns sized to their content, the widest made narrower (its cells
    // wrapped) until the table fits.
    static std::vector<unsigned> ColumnWidths(const std::vector<std::vector<Cell>>& rows,
                                              size_t columns, unsigned room) {
        std::vector<unsigned> widths(columns, 1);
        for (const auto& row : rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                widths[c] = std::max(widths[c], row[c].Natural);
            }
        }
        auto total = [&] {
            unsigned sum = 0;
            for (unsigned w : widths) {
                sum += w;
            }
            return sum;
        };
        // Comes to an end because Table leaves room for at least one column of text per cell, and
        // no width starts below 1. Widths of 40, 10 and 60 in a room of 80 lose 30 from the widest
        // in turn and come out as 35, 10 and 35.
        while (total() > room) {
            --*std::max_element(widths.begin(), widths.end());
        }
        return widths;
    }

    // The cells of a table's rows with their natural widths, each row's source
    // line and whether it is a header row; the number of columns.
    size_t TableCells(const MdBlock& table, std::vector<std::vector<Cell>>& rows,
                      std::vector<unsigned>& sources, std::vector<bool>& header) {
        size_t columns = 0;
        for (const MdBlock& row : table.Children) {
            rows.emplace_back();
            sources.push_back(SourceLine(row.Children.empty() ? row : row.Children.front()));
            header.push_back(!row.Children.empty() && row.Children.front().HeaderCell);
            for (const MdBlock& cell : row.Children) {
                Cell laid;
                laid.Words = InlineWords(cell.Inlines, Context_, cell.HeaderCell ? BoldText : 0);
                laid.Align = cell.Align;
                for (const Word& word : laid.Words) {
                    // A blank before the first word is not counted, as Flow drops it at the start
                    // of a line.
                    laid.Natural += word.Columns + (word.SpaceBefore && laid.Natural > 0 ? 1 : 0);
                }
                rows.back().push_back(laid);
            }
            columns = std::max(columns, rows.back().size());
        }
        return columns;
    }

    void Table(const MdBlock& table) {
        Out_.Gap();
        std::vector<std::vector<Cell>> rows;
        std::vector<unsigned> sources;
        std::vector<bool> header;
        const size_t columns = TableCells(table, rows, sources, header);
        // A bar and two blanks for each column, and the closing bar.
        const unsigned overhead = static_cast<unsigned>(3 * columns + 1);
        if (columns == 0) {
            return;
        }
        // Each column needs at least one column of text. At full width, 19 table columns take 58 +
        // 19 = 77 and are drawn; 20 would take 61 + 20 = 81 and go out as text.
        if (overhead + columns > Out_.Width()) {
            TableAsText(rows, sources);
            return;
        }
        const std::vector<unsigned> widths = ColumnWidths(rows, columns, Out_.Width() - overhead);
        std::vector<std::vector<std::vector<std::string>>> cellLines(rows.size());
        bool tall = false;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < columns; ++c) {
                // A row shorter than the table gets cells without lines, which are drawn as
                // blanks, so that its bars still meet the rules.
                cellLines[r].push_back(c < rows[r].size() ? Flow(rows[r][c].Words, widths[c])
                                                          : std::vector<std::string>());
                // One wrapped body cell is enough to put a rule between all rows; wrapped header
                // cells do not count, as a header row has its rule anyway.
                tall = tall || (!header[r] && cellLines[r].back().size() > 1);
            }
        }
        Out_.Line(BoxRule(TopLine, widths), sources.front());
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r > 0 && (header[r - 1] || tall)) {
                Out_.Line(BoxRule(InnerLine, widths), sources[r]);
            }
            size_t height = 1;
            for (const auto& lines : cellLines[r]) {
                height = std::max(height, lines.size());
            }
            for (size_t k = 0; k < height; ++k) {
                std::string line(1, Bar);
                for (size_t c = 0; c < columns; ++c) {
                    // Flow has closed the highlights of each cell line, so none runs on into the
                    // padding, the bars or the next cell.
                    const auto& lines = cellLines[r][c];
                    const MdAlign align = c < rows[r].size() ? rows[r][c].Align : MdAlign::Default;
                    line += " " + Aligned(k < lines.size() ? lines[k] : "", widths[c], align) +
                            " " + Bar;
                }
                Out_.Line(line, sources[r]);
            }
        }
        Out_.Line(BoxRule(BottomLine, widths), sources.back());
    }

    // A table of more columns than the screen can draw: each row as text,
    // its cells set apart by bars.
    void TableAsText(const std::vector<std::vector<Cell>>& rows,
                     const std::vector<unsigned>& sources) {
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<Word> words;
            for (const Cell& cell : rows[r]) {
                // Empty cells at the start of a row leave no bar, while an empty cell between two
                // others shows as two bars side by side.
                if (!words.empty()) {
                    Word bar;
                    bar.Bytes = std::string(1, Bar);
                    bar.Columns = 1;
                    bar.SpaceBefore = true;
                    words.push_back(bar);
                }
                for (size_t w = 0; w < cell.Words.size(); ++w) {
                    words.push_back(cell.Words[w]);
                    // The first word of a cell may have no blank of its own before it; without
                    // this it would stick to the bar.
                    words.back().SpaceBefore = words.back().SpaceBefore || w == 0;
                }
            }
            for (const std::string& line : Flow(words, Out_.Width())) {
                Out_.Line(line, sources[r]);
            }
        }
    }

    std::string TitleBytes() {
        if (Settings_.HaveTitle) {
            // The --title text is not part of the source, so it gets places of its own, and its
            // faults are reported without a line.
            std::vector<Diagnostic> faults;
            SourcePlaces none(Settings_.Title);
            MarkdownText title(none, faults);
            const std::string bytes = title.Convert(Settings_.Title, 0);
            for (const Diagnostic& fault : faults) {
                Errors_.push_back({0, 0, "--title: " + fault.Message});
            }
            return bytes;
        }
        if (Title_ >= 0) {
            // Heading returns before it lays the title out, so the title is converted here, with
            // the shared Text_ and the heading's own offset.
            return Text_.Convert(Headings_[static_cast<size_t>(Title_)].Plain,
                                 Headings_[static_cast<size_t>(Title_)].Offset);
        }
        std::vector<Diagnostic> ignored;
        SourcePlaces none(Settings_.NamedTitle);
        MarkdownText quiet(none, ignored);
        return quiet.Convert(Settings_.NamedTitle, 0);
    }

    // The header line and the body, each link mark given the line of its
    // heading.
    void Assemble(LaidOut& result) {
        result.Document = std::string(1, Settings_.HeaderLetter) + TitleBytes() + LineEndChar;
        result.InputLines.assign(
            1, Title_ >= 0 ? Places_.LineOf(Headings_[static_cast<size_t>(Title_)].Offset) : 1);
        for (size_t i = 0; i < Out_.Lines.size(); ++i) {
            const std::string& line = Out_.Lines[i];
            for (size_t at = 0; at < line.size(); ++at) {
                // A link byte with no 0 byte after it on its line is no pending mark and is copied
                // as it stands.
                const size_t end = line[at] == LinkChar ? line.find('\0', at) : std::string::npos;
                if (end == std::string::npos) {
                    result.Document.push_back(line[at]);
                    continue;
                }
                const size_t heading = std::stoul(line.substr(at + 1, end - at - 1));
                // The digits of a link take no column, so the line stays as wide as it was laid
                // out, whatever the length of the number.
                result.Document += LinkChar + std::to_string(Headings_[heading].Line);
                at = end;
            }
            result.Document.push_back(LineEndChar);
            result.InputLines.push_back(Out_.Sources[i]);
        }
        result.Sections = Sections_;
    }

    const std::string& Source_;
    const SourcePlaces& Places_;
    const MarkdownSettings& Settings_;
    std::vector<Diagnostic>& Errors_;
    MarkdownText Text_;
    std::map<std::string, size_t> Anchors_;
    // Holds references to Text_ and Anchors_, so links see the anchors that Run adds after
    // construction.
    InlineContext Context_;
    Emitter Out_;
    std::vector<HeadingInfo> Headings_;
    std::vector<LaidOutSection> Sections_;
    int Title_ = -1;
    unsigned SectionLevel_ = 2;
    size_t Next_ = 0;
    size_t BulletDepth_ = 0;
    unsigned LastSource_ = 1;
};

}  // namespace

void LayOutMarkdown(const MdBlock& tree, const std::string& source,
                    const MarkdownSettings& settings, LaidOut& result,
                    std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings) {
    const SourcePlaces places(source);
    Layout layout(source, places, settings, errors, warnings);
    layout.Run(tree, result);
}

}  // namespace builder
