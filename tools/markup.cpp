// Reading and writing the builder's brace markup.
#include "tools/markup.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "tools/byte_meanings.h"
#include "tools/document_checks.h"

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

}  // namespace

bool ExpandMarkup(const std::string& source, MarkedDocument& document,
                  std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings) {
    const size_t before = errors.size();
    std::string& text = document.Text;
    text.clear();
    document.LabelLinks.clear();
    std::map<std::string, Label> labels;
    std::vector<PendingLink> pending;
    std::vector<Diagnostic> titleTags;
    unsigned line = 1;
    size_t lineStart = 0;
    bool afterLink = false;
    auto fault = [&](size_t at, const std::string& why) {
        errors.push_back({line, static_cast<unsigned>(at - lineStart + 1), why});
    };
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c != '{' || (i + 1 < source.size() && source[i + 1] == '{')) {
            if (afterLink && IsDigit(c)) {
                fault(i, "a digit right after a link would become part of its line number");
            }
            afterLink = false;
            text.push_back(c);
            if (c == '{') {
                ++i;
            } else if (c == LineEndChar) {
                ++line;
                lineStart = i + 1;
            }
            continue;
        }
        const size_t close = source.find_first_of("}\r", i + 1);
        if (close == std::string::npos || source[close] != '}') {
            fault(i, "the markup opened here is not closed on its line (write {{ for a {)");
            continue;
        }
        const std::string tag = source.substr(i + 1, close - i - 1);
        const auto style = std::find_if(std::begin(StyleTags), std::end(StyleTags),
                                        [&](const StyleTag& t) { return tag == t.Name; });
        // Only a header line makes these glyphs; that is known at the end.
        if (line == 1 && (style != std::end(StyleTags) || (tag.size() > 1 && tag[0] == '>'))) {
            titleTags.push_back({line, static_cast<unsigned>(i - lineStart + 1),
                                 "the title row shows {" + Cp437ForMessage(tag) +
                                     "} as a glyph, not as a highlight or link"});
        }
        // A style byte ends a link's digits; a label adds no byte, so a digit
        // after {>x}{#y} still joins the link.
        if (style != std::end(StyleTags)) {
            text.push_back(style->Code);
            afterLink = false;
        } else if (tag.size() > 1 && (tag[0] == '>' || tag[0] == '#') &&
                   std::all_of(tag.begin() + 1, tag.end(), IsNameChar)) {
            const std::string name = tag.substr(1);
            if (tag[0] == '>') {
                text.push_back(LinkChar);
                if (AllDigits(name)) {
                    text += name;
                } else {
                    pending.push_back(
                        {text.size(), name, {line, static_cast<unsigned>(i - lineStart + 1), ""}});
                }
                afterLink = true;
            } else if (std::none_of(name.begin(), name.end(), IsLetter)) {
                fault(i, "the label {" + Cp437ForMessage(tag) + "} needs a letter in its name");
            } else if (labels.count(name) != 0) {
                fault(i, "the label {" + Cp437ForMessage(tag) + "} is defined already on line " +
                             std::to_string(labels[name].Line));
            } else {
                labels[name] = Label{text.size(), line, static_cast<unsigned>(i - lineStart + 1)};
            }
        } else {
            afterLink = false;
            fault(i, "unknown markup {" + Cp437ForMessage(tag) + "} (write {{ for a {)");
        }
        i = close;
    }
    if (HasHeaderLine(text)) {
        warnings.insert(warnings.end(), titleTags.begin(), titleTags.end());
        for (const auto& [name, label] : labels) {
            if (label.Line == 1) {
                errors.push_back({1, label.Column,
                                  "the label {#" + Cp437ForMessage(name) +
                                      "} stands on the header line, which is no body line"});
            }
        }
    }
    for (const PendingLink& link : pending) {
        const auto label = labels.find(link.Name);
        if (label == labels.end()) {
            errors.push_back({link.Place.Line, link.Place.Column,
                              "the link {>" + Cp437ForMessage(link.Name) +
                                  "} names no label; define it with {#" +
                                  Cp437ForMessage(link.Name) + "}"});
        } else {
            document.LabelLinks.push_back({link.At, label->second.At});
        }
    }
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
