// Inline Markdown to words: the highlights kept right on screen, where one
// switch-off code ends every highlight, by switching on again what stays on.
#include "tools/markdown_inline.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "tools/byte_meanings.h"
#include "tools/utf8.h"

namespace builder {
namespace {

// Turns the inline pieces of a block into words for Flow. Blanks and breaks only set a flag; the
// next bytes written open a new word that takes the flag over, while text with no blank between
// joins the word in progress, even across pieces. Opening and closing marks change counters and
// flags, from which the wanted highlights are worked out, and codes are written where these differ
// from the ones last applied. Strikethrough and HTML are counted in the shared context, which
// turns the counts into warnings when asked.
struct Bit {
    unsigned Mask;
    char On;
    char Off;
};

const Bit Bits[] = {
    {1, static_cast<char>(BoldOn), static_cast<char>(BoldOff)},
    {2, static_cast<char>(ItalicOn), static_cast<char>(ItalicOff)},
    {4, static_cast<char>(UnderlineOn), static_cast<char>(UnderlineOff)},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The name of an HTML tag ("br", "/div" as "div", "<!--" as a comment).
std::string TagName(const std::string& html) {
    if (html.compare(0, 4, "<!--") == 0) {
        return "<!-- -->";
    }
    size_t at = 1;
    if (at < html.size() && html[at] == '/') {
        ++at;
    }
    std::string name;
    while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at]))) {
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++]))));
    }
    // The name is never empty, which CountWarnings relies on when it reads name[0]. "<?xml" gives
    // "<?", and the leading "<" there marks a name to be printed as it stands.
    return name.empty() ? std::string("<") + (html.size() > 1 ? html.substr(1, 1) : "") : name;
}

class WordMaker {
  public:
    // One maker serves one block: Finish moves the words out, and the record of addresses shown
    // starts empty.
    WordMaker(InlineContext& context, unsigned base) : Context_(context), Base_(base) {}

    void Source(const std::string& utf8, size_t offset) {
        // Steps back over the two bytes of "~~" before the text; an offset below 2 is kept, since
        // the subtraction would wrap.
        if (StrikePlace_) {
            Context_.StrikeFirst = offset >= 2 ? offset - 2 : offset;
            StrikePlace_ = false;
        }
        size_t at = 0;
        while (at < utf8.size()) {
            if (IsBlank(utf8[at])) {
                // Only noted: a run of blanks makes one gap, and a blank at the end waits for the
                // next piece.
                Space_ = true;
                ++at;
                continue;
            }
            size_t end = at;
            while (end < utf8.size() && !IsBlank(utf8[end])) {
                ++end;
            }
            const bool ascii = std::all_of(utf8.begin() + static_cast<long>(at),
                                           utf8.begin() + static_cast<long>(end),
                                           [](char c) { return c >= 0x20 && c < 0x7F; });
            if (ascii) {
                VisibleAscii(utf8.data() + at, end - at);
            } else {
                Visible(Context_.Text.Convert(utf8.substr(at, end - at), offset + at));
            }
            if (InLink_) {
                LinkText_ += utf8.substr(at, end - at);
            }
            at = end;
        }
        if (InLink_ && Space_) {
            LinkText_ += ' ';
        }
    }

    void Piece(const MdInline& piece) {
        switch (piece.Kind) {
            case MdInlineKind::Text:
            case MdInlineKind::Code:
                // Comes before the text, so that "[image:" stands ahead of the first word of an
                // image.
                ImageText();
                Source(piece.Text, piece.Offset);
                break;
            case MdInlineKind::Entity:
                ImageText();
                Entity(piece);
                break;
            case MdInlineKind::SoftBreak:
                Space_ = true;
                break;
            case MdInlineKind::HardBreak:
                Break_ = true;
                break;
            case MdInlineKind::NullChar:
                // The result is dropped: a 0 byte in a word could be taken for the end of a link
                // mark.
                Context_.Text.Convert(std::string(1, '\0'), piece.Offset);
                break;
            case MdInlineKind::Html:
                Html(piece);
                break;
            default:
                Span(piece);
                break;
        }
    }

    std::vector<Word> Finish() {
        // Switches off what is still on before the last word is stored, so that no highlight runs
        // on into the next block.
        Apply(0);
        if (Started_) {
            Words_.push_back(std::move(Current_));
        }
        return std::move(Words_);
    }

  private:
    void Entity(const MdInline& piece) {
        const std::string text =
            Context_.Text.DecodeEntity(piece.Text, piece.Offset, Context_.Warnings);
        // Such a space goes straight into the word in progress. Source would take a plain one for
        // a gap, and Flow could then break the line there.
        if (text == "\xC2\xA0" || text == " ") {
            Visible(Context_.Text.Convert(text, piece.Offset));
        } else {
            Source(text, piece.Offset);
        }
    }

    void Html(const MdInline& piece) {
        if (TagName(piece.Text) == "br") {
            Break_ = true;
        } else {
            Context_.NoteHtml(piece.Text, piece.Offset);
        }
    }

    void Span(const MdInline& piece) {
        switch (piece.Kind) {
            case MdInlineKind::EmphasisOn:
            case MdInlineKind::EmphasisOff:
                // Counted, as emphasis can be nested: the highlight stays until the outermost one
                // closes.
                Emphasis_ += piece.Kind == MdInlineKind::EmphasisOn ? 1 : -1;
                break;
            case MdInlineKind::StrongOn:
            case MdInlineKind::StrongOff:
                Strong_ += piece.Kind == MdInlineKind::StrongOn ? 1 : -1;
                break;
            case MdInlineKind::CodeOn:
            case MdInlineKind::CodeOff:
                Code_ = piece.Kind == MdInlineKind::CodeOn;
                break;
            case MdInlineKind::StrikeOn:
                // Its place is known with its first text.
                StrikePlace_ = Context_.StrikeCount++ == 0;
                break;
            case MdInlineKind::LinkOn:
                LinkOn(piece);
                break;
            case MdInlineKind::LinkOff:
                LinkOff();
                break;
            case MdInlineKind::ImageOn:
                Image_ = true;
                ImageOpened_ = false;
                break;
            case MdInlineKind::ImageOff:
                Image_ = false;
                // An image with the text "a cat" gives the words "[image:", "a" and "cat]"; one
                // without text never opened the bracket and shows as "[image]".
                if (ImageOpened_) {
                    Glued("]");
                } else {
                    Visible("[image]");
                }
                break;
            default:
                break;
        }
        // Done at once, not with the next text, so that a switch-off code joins the word just
        // written and not the one after the gap.
        Apply(Wanted());
    }

    // An image shows as [image: its text].
    void ImageText() {
        if (Image_ && !ImageOpened_) {
            ImageOpened_ = true;
            Visible("[image:");
            Space_ = true;
        }
    }

    void LinkOn(const MdInline& link) {
        InLink_ = true;
        LinkText_.clear();
        Href_ = link.Text;
        HrefOffset_ = link.Offset;
        Internal_ = false;
        if (!Href_.empty() && Href_[0] == '#') {
            std::string anchor;
            for (char c : Href_.substr(1)) {
                anchor.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            }
            const auto found = Context_.Anchors.find(anchor);
            if (found == Context_.Anchors.end()) {
                Context_.Warnings.push_back(Context_.Places.At(
                    link.Offset, "the link to " + Href_ +
                                     " names no heading of the document; its text stays, "
                                     "without a link"));
            } else {
                Internal_ = true;
                // The mark holds the heading's number, not its line, and goes in ahead of the
                // underline code that Span applies once this returns.
                Zero(PendingLinkMark(found->second));
            }
        }
    }

    void LinkOff() {
        InLink_ = false;
        const bool internal = Internal_;
        Internal_ = false;
        if (internal || Href_.empty() || Href_[0] == '#') {
            return;
        }
        std::string text = LinkText_;
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        const bool autolink = text == Href_ || "mailto:" + text == Href_ ||
                              "http://" + text == Href_ || "https://" + text == Href_;
        // The insert fails for an address already written out in this block, and a second link to
        // it shows its text alone. An autolink ends the test before the insert, so it does not
        // count as written out, and a later link with other text still shows the address.
        if (autolink || !Shown_.insert(Href_).second) {
            return;
        }
        Apply(Wanted());
        Space_ = true;
        // One byte back for the "<" put in front, so that the bytes of the address keep their own
        // offsets.
        Visible(Context_.Text.Convert("<" + Href_ + ">", HrefOffset_ > 0 ? HrefOffset_ - 1 : 0));
    }

    unsigned Wanted() const {
        return Base_ | (Strong_ > 0 ? 1u : 0u) | (Emphasis_ > 0 ? 2u : 0u) |
               (Code_ || Internal_ ? 4u : 0u);
    }

    // Switches to the highlights `wanted`. A switch-off code ends every
    // highlight on screen, so what stays on is switched on again.
    void Apply(unsigned wanted) {
        if (wanted == Applied_) {
            return;
        }
        std::string codes;
        // From bold and italic (3) to bold alone (1), `off` is 2: italic's off code is written,
        // then bold's on code again, because `on` is then the whole of `wanted`. From bold (1) to
        // both (3) nothing goes off, and only italic's on code is written.
        const unsigned off = Applied_ & ~wanted;
        for (const Bit& bit : Bits) {
            if ((off & bit.Mask) != 0) {
                codes.push_back(bit.Off);
            }
        }
        const unsigned on = off != 0 ? wanted : wanted & ~Applied_;
        for (const Bit& bit : Bits) {
            if ((on & bit.Mask) != 0) {
                codes.push_back(bit.On);
            }
        }
        Applied_ = wanted;
        Zero(codes);
    }

    // Stores the word in progress and hands the pending blank and break to the new one; clearing
    // them here keeps either from counting twice.
    void StartWord() {
        if (Started_) {
            Words_.push_back(std::move(Current_));
        }
        Current_ = Word();
        Current_.SpaceBefore = Space_;
        Current_.BreakBefore = Break_;
        Space_ = Break_ = false;
        Started_ = true;
    }

    // Bytes that take no column: they go with the word they touch.
    void Zero(const std::string& bytes) {
        if (bytes.empty()) {
            return;
        }
        // A code after a blank opens the new word itself and uses the blank up, so the text that
        // follows joins it and no line end at that blank can part the two.
        if (!Started_ || Space_ || Break_) {
            StartWord();
        }
        Current_.Bytes += bytes;
    }

    void Visible(const std::string& bytes) {
        if (!Started_ || Space_ || Break_) {
            StartWord();
        }
        // After StartWord, so that codes to switch on go to the new word and not to the end of the
        // last one.
        Apply(Wanted());
        Current_.Bytes += bytes;
        Current_.Columns += ColumnsOf(bytes);
    }

    // Printable ASCII, one column a byte.
    void VisibleAscii(const char* text, size_t length) {
        if (!Started_ || Space_ || Break_) {
            StartWord();
        }
        Apply(Wanted());
        Current_.Bytes.append(text, length);
        Current_.Columns += static_cast<unsigned>(length);
    }

    // Text that closes what came before, with no space between.
    void Glued(const std::string& bytes) {
        // A blank left from the end of an image's text is dropped; a pending hard break is kept
        // and still opens a new word.
        Space_ = false;
        Visible(bytes);
    }

    InlineContext& Context_;
    unsigned Base_;
    std::vector<Word> Words_;
    Word Current_;
    bool Started_ = false;
    bool Space_ = false;
    bool Break_ = false;
    int Strong_ = 0;
    int Emphasis_ = 0;
    bool Code_ = false;
    // The highlights that the codes written so far leave on. Apply alone may set it, or codes
    // would be missing or doubled.
    unsigned Applied_ = 0;
    bool InLink_ = false;
    bool Internal_ = false;
    std::string Href_;
    size_t HrefOffset_ = 0;
    std::string LinkText_;
    std::set<std::string> Shown_;
    bool Image_ = false;
    bool ImageOpened_ = false;
    bool StrikePlace_ = false;
};

}  // namespace

void InlineContext::NoteHtml(const std::string& html, size_t offset) {
    if (html.compare(0, 2, "</") == 0) {
        return;  // counted with its opening tag
    }
    HtmlKind& kind = HtmlKinds[TagName(html)];
    if (kind.Count++ == 0) {
        kind.First = offset;
    }
}

// Const, yet it adds warnings, because Warnings is a reference to a list held elsewhere. HTML
// kinds come in the map's order, by name and not by place.
void InlineContext::CountWarnings() const {
    auto times = [](size_t n) { return std::to_string(n) + (n == 1 ? " time" : " times"); };
    if (StrikeCount > 0) {
        Warnings.push_back(Places.At(StrikeFirst,
                                     "~~strikethrough~~ shows as plain text: the reader has no "
                                     "strikethrough (" +
                                         times(StrikeCount) + ")"));
    }
    for (const auto& [name, kind] : HtmlKinds) {
        const std::string tag = name[0] == '<' ? name : "<" + name + ">";
        Warnings.push_back(Places.At(kind.First, "HTML " + tag +
                                                     " is left out: the reader shows text only (" +
                                                     times(kind.Count) + ")"));
    }
}

std::vector<Word> InlineWords(const std::vector<MdInline>& pieces, InlineContext& context,
                              unsigned base) {
    WordMaker maker(context, base);
    for (const MdInline& piece : pieces) {
        maker.Piece(piece);
    }
    return maker.Finish();
}

// Marks, tags and link addresses fall to the default and leave nothing, while the text inside them
// stays: "**Big** `x`" gives "Big x", and an image leaves its text.
std::string PlainText(const std::vector<MdInline>& pieces) {
    std::string text;
    for (const MdInline& piece : pieces) {
        switch (piece.Kind) {
            case MdInlineKind::Text:
            case MdInlineKind::Code:
                text += piece.Text;
                break;
            case MdInlineKind::Entity: {
                // Decoded without its warnings: the block's own layout gives them.
                static const std::string Empty;
                SourcePlaces places(Empty);
                std::vector<Diagnostic> ignored;
                MarkdownText conversion(places, ignored);
                text += conversion.DecodeEntity(piece.Text, 0, ignored);
                break;
            }
            case MdInlineKind::SoftBreak:
            case MdInlineKind::HardBreak:
                text += ' ';
                break;
            default:
                break;
        }
    }
    return text;
}

std::string TextOfHtml(const std::string& html) {
    std::string text;
    for (size_t at = 0; at < html.size();) {
        // Tested before the plain tag, because a ">" inside a comment would otherwise end it too
        // early. A comment or tag that never closes takes the rest of the text with it.
        if (html.compare(at, 4, "<!--") == 0) {
            const size_t end = html.find("-->", at + 4);
            at = end == std::string::npos ? html.size() : end + 3;
        } else if (html[at] == '<') {
            const size_t end = html.find('>', at);
            at = end == std::string::npos ? html.size() : end + 1;
            // A blank in place of the tag keeps words apart that only a tag separated:
            // "<td>a</td><td>b</td>" gives " a  b ".
            text.push_back(' ');
        } else {
            text.push_back(html[at++]);
        }
    }
    return text;
}

}  // namespace builder
