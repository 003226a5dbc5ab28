// Reading and writing the builder's brace markup.
#include "tools/markup.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "tools/byte_meanings.h"
#include "tools/document_checks.h"
#include "tools/style_tag_checks.h"

namespace builder {
namespace {

struct StyleTag {
    const char* Name;
    char Code;
};

const StyleTag StyleTags[] = {
    {"b", BoldOn},        {"/b", BoldOff}, {"u", UnderlineOn},
    {"/u", UnderlineOff}, {"i", ItalicOn}, {"/i", ItalicOff},
};

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

struct Label {
    size_t At;      // its place in the document text
    unsigned Line;  // its input line and column, 1-based
    unsigned Column;
};

struct PendingLink {
    size_t At;
    std::string Name;
    Diagnostic Place;
};

size_t LineOf(const std::string& text, size_t at) {
    return static_cast<size_t>(
        std::count(text.begin(), text.begin() + static_cast<long>(at), LineEndChar));
}

// What closes a tag: its brace, or (a fault) the end of its line.
const char TagEnds[] = {'}', LineEndChar, '\0'};

// The markup being expanded: the text so far, the labels and the links to
// them found so far, and the place in the source.
struct Expansion {
    Expansion(const std::string& source, MarkedDocument& document, std::vector<Diagnostic>& errors)
        : Source(source), Text(document.Text), Document(document), Errors(errors) {}

    const std::string& Source;
    std::string& Text;
    MarkedDocument& Document;
    std::vector<Diagnostic>& Errors;
    std::map<std::string, Label> Labels;
    std::vector<PendingLink> Pending;
    std::vector<Diagnostic> TitleTags;  // warnings, if the first line is a header
    std::vector<StyleTagPlace> StyleTagsMet;
    unsigned Line = 1;
    size_t LineStart = 0;
    bool AfterLink = false;

    unsigned ColumnOf(size_t at) const { return static_cast<unsigned>(at - LineStart + 1); }
    void Fault(size_t at, const std::string& why) { Errors.push_back({Line, ColumnOf(at), why}); }
};

// Copies the source byte at `i`, a {{ as one {. Returns the last byte used.
size_t CopyText(Expansion& expansion, size_t i) {
    const char c = expansion.Source[i];
    if (expansion.AfterLink && IsDigit(c)) {
        expansion.Fault(i, "a digit right after a link would become part of its line number");
    }
    expansion.AfterLink = false;
    expansion.Text.push_back(c);
    if (c == '{') {
        ++i;
    } else if (c == LineEndChar) {
        ++expansion.Line;
        expansion.LineStart = i + 1;
    }
    return i;
}

// The tag {>name} or {#name} at `i`: a link, or a label.
void ExpandNameTag(Expansion& expansion, size_t i, const std::string& tag) {
    const std::string name = tag.substr(1);
    if (tag[0] == '>') {
        expansion.Text.push_back(LinkChar);
        if (AllDigits(name)) {
            expansion.Text += name;
        } else {
            expansion.Pending.push_back(
                {expansion.Text.size(), name, {expansion.Line, expansion.ColumnOf(i), ""}});
        }
        expansion.AfterLink = true;
    } else if (std::none_of(name.begin(), name.end(), IsLetter)) {
        expansion.Fault(i, "the label {" + Cp437ForMessage(tag) + "} needs a letter in its name");
    } else if (expansion.Labels.count(name) != 0) {
        expansion.Fault(i, "the label {" + Cp437ForMessage(tag) + "} is defined already on line " +
                               std::to_string(expansion.Labels[name].Line));
    } else {
        expansion.Labels[name] =
            Label{expansion.Text.size(), expansion.Line, expansion.ColumnOf(i)};
    }
}

// The tag that opens at `i`. Returns the last byte used: its closing brace,
// or `i` when it is not closed.
size_t ExpandTag(Expansion& expansion, size_t i) {
    const std::string& source = expansion.Source;
    const size_t close = source.find_first_of(TagEnds, i + 1);
    if (close == std::string::npos || source[close] != '}') {
        expansion.Fault(i, "the markup opened here is not closed on its line (write {{ for a {)");
        return i;
    }
    const std::string tag = source.substr(i + 1, close - i - 1);
    const auto style = std::find_if(std::begin(StyleTags), std::end(StyleTags),
                                    [&](const StyleTag& t) { return tag == t.Name; });
    // Only a header line makes these glyphs; that is known at the end.
    if (expansion.Line == 1 &&
        (style != std::end(StyleTags) || (tag.size() > 1 && tag[0] == '>'))) {
        expansion.TitleTags.push_back({expansion.Line, expansion.ColumnOf(i),
                                       "the title row shows {" + Cp437ForMessage(tag) +
                                           "} as a glyph, not as a highlight or link"});
    }
    // A style byte ends a link's digits; a label adds no byte, so a digit
    // after {>x}{#y} still joins the link.
    if (style != std::end(StyleTags)) {
        expansion.StyleTagsMet.push_back(
            {expansion.Text.size(), expansion.Line, expansion.ColumnOf(i)});
        expansion.Text.push_back(style->Code);
        expansion.AfterLink = false;
    } else if (tag.size() > 1 && (tag[0] == '>' || tag[0] == '#') &&
               std::all_of(tag.begin() + 1, tag.end(), IsNameChar)) {
        ExpandNameTag(expansion, i, tag);
    } else {
        expansion.AfterLink = false;
        expansion.Fault(i, "unknown markup {" + Cp437ForMessage(tag) + "} (write {{ for a {)");
    }
    return close;
}

// With a header line: its tags show as glyphs, and a label there names no
// body line.
void CheckHeaderLine(Expansion& expansion, std::vector<Diagnostic>& warnings) {
    warnings.insert(warnings.end(), expansion.TitleTags.begin(), expansion.TitleTags.end());
    for (const auto& [name, label] : expansion.Labels) {
        if (label.Line == 1) {
            expansion.Errors.push_back({1, label.Column,
                                        "the label {#" + Cp437ForMessage(name) +
                                            "} stands on the header line, which is no body line"});
        }
    }
}

// Ties each link to a label to its label, or reports the label missing.
void LinkToLabels(Expansion& expansion) {
    for (const PendingLink& link : expansion.Pending) {
        const auto label = expansion.Labels.find(link.Name);
        if (label == expansion.Labels.end()) {
            expansion.Errors.push_back({link.Place.Line, link.Place.Column,
                                        "the link {>" + Cp437ForMessage(link.Name) +
                                            "} names no label; define it with {#" +
                                            Cp437ForMessage(link.Name) + "}"});
        } else {
            expansion.Document.LabelLinks.push_back({link.At, label->second.At});
        }
    }
}

}  // namespace

bool ExpandMarkup(const std::string& source, MarkedDocument& document,
                  std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings) {
    const size_t before = errors.size();
    document.Text.clear();
    document.LabelLinks.clear();
    Expansion expansion(source, document, errors);
    for (size_t i = 0; i < source.size(); ++i) {
        const bool opensTag = source[i] == '{' && !(i + 1 < source.size() && source[i + 1] == '{');
        i = opensTag ? ExpandTag(expansion, i) : CopyText(expansion, i);
    }
    std::vector<StyleTagPlace>& styleTags = expansion.StyleTagsMet;
    if (HasHeaderLine(document.Text)) {
        CheckHeaderLine(expansion, warnings);
        // The title row shows its tags as glyphs: they switch nothing.
        styleTags.erase(std::remove_if(styleTags.begin(), styleTags.end(),
                                       [](const StyleTagPlace& tag) { return tag.Line == 1; }),
                        styleTags.end());
    }
    const std::vector<Diagnostic> styleWarnings = StyleTagWarnings(document.Text, styleTags);
    warnings.insert(warnings.end(), styleWarnings.begin(), styleWarnings.end());
    LinkToLabels(expansion);
    std::stable_sort(errors.begin() + static_cast<long>(before), errors.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                     });
    return errors.size() == before;
}

std::string ResolveLabelLinks(const MarkedDocument& document) {
    std::string text = document.Text;
    const size_t headerLines = HasHeaderLine(text) ? 1 : 0;
    std::vector<std::string> digits;
    for (const LabelLink& link : document.LabelLinks) {
        digits.push_back(std::to_string(LineOf(text, link.LabelAt) + 1 - headerLines));
    }
    // Back to front, so that the places still to fill keep their offsets.
    for (size_t i = document.LabelLinks.size(); i-- > 0;) {
        text.insert(document.LabelLinks[i].At, digits[i]);
    }
    return text;
}

std::string WriteMarkup(const std::string& document) {
    std::string markup;
    size_t bodyStart = 0;
    if (HasHeaderLine(document)) {
        const size_t end = document.find(LineEndChar);
        bodyStart = end == std::string::npos ? document.size() : end;
    }
    for (size_t i = 0; i < document.size(); ++i) {
        const char c = document[i];
        const auto style = std::find_if(std::begin(StyleTags), std::end(StyleTags),
                                        [&](const StyleTag& t) { return c == t.Code; });
        if (c == '{') {
            markup += "{{";
        } else if (i < bodyStart) {
            markup.push_back(c);
        } else if (style != std::end(StyleTags)) {
            markup += std::string("{") + style->Name + "}";
        } else if (c == LinkChar && i + 1 < document.size() && IsDigit(document[i + 1])) {
            size_t end = i + 1;
            while (end < document.size() && IsDigit(document[end])) {
                ++end;
            }
            markup += "{>" + document.substr(i + 1, end - i - 1) + "}";
            i = end - 1;
        } else {
            markup.push_back(c);
        }
    }
    return markup;
}

}  // namespace builder
