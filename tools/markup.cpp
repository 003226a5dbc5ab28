// Reading and writing the builder's brace markup.
#include "tools/markup.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "document/document_format.h"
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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

struct Label {
    size_t DocumentLine;  // 0-based line of the document, header included
    SourcePlace Place;
};

// A link to a label, resolved once every label is known.
struct PendingLink {
    size_t At;  // where its digits go in the document
    std::string Name;
    SourcePlace Place;
};

}  // namespace

bool ExpandMarkup(const std::string& source, std::string& document, SourcePlace& place,
                  std::string& error) {
    document.clear();
    std::map<std::string, Label> labels;
    std::vector<PendingLink> pending;
    size_t line = 0;
    size_t lineStart = 0;
    bool afterLink = false;
    auto placeAt = [&](size_t at) {
        return SourcePlace{static_cast<unsigned>(line + 1),
                           static_cast<unsigned>(at - lineStart + 1)};
    };
    auto fail = [&](size_t at, const std::string& why) {
        place = placeAt(at);
        error = why;
        return false;
    };
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c != '{' || (i + 1 < source.size() && source[i + 1] == '{')) {
            if (afterLink && IsDigit(c)) {
                return fail(i, "a digit right after a link would become part of its line number");
            }
            afterLink = false;
            document.push_back(c);
            if (c == '{') {
                ++i;
            } else if (c == '\r') {
                ++line;
                lineStart = i + 1;
            }
            continue;
        }
        const size_t close = source.find_first_of("}\r", i + 1);
        if (close == std::string::npos || source[close] != '}') {
            return fail(i, "the markup opened here is not closed on its line (write {{ for a {)");
        }
        const std::string tag = source.substr(i + 1, close - i - 1);
        const auto style = std::find_if(std::begin(StyleTags), std::end(StyleTags),
                                        [&](const StyleTag& t) { return tag == t.Name; });
        if (style != std::end(StyleTags)) {
            document.push_back(style->Code);
            afterLink = false;
        } else if (tag.size() > 1 && (tag[0] == '>' || tag[0] == '#') &&
                   std::all_of(tag.begin() + 1, tag.end(), IsNameChar)) {
            const std::string name = tag.substr(1);
            if (tag[0] == '>') {
                document.push_back(static_cast<char>(LinkMarker));
                if (AllDigits(name)) {
                    document += name;
                } else {
                    pending.push_back({document.size(), name, placeAt(i)});
                }
                afterLink = true;
            } else {
                if (AllDigits(name)) {
                    return fail(i, "the label {" + tag + "} needs a letter in its name");
                }
                const auto known = labels.find(name);
                if (known != labels.end()) {
                    return fail(i, "the label {" + tag + "} is defined already on line " +
                                       std::to_string(known->second.Place.Line));
                }
                labels[name] = Label{line, placeAt(i)};
            }
        } else {
            return fail(i, "unknown markup {" + tag + "} (write {{ for a {)");
        }
        i = close;
    }
    const size_t headerLines = HasHeaderLine(document) ? 1 : 0;
    for (const auto& [name, label] : labels) {
        if (label.DocumentLine < headerLines) {
            place = label.Place;
            error = "the label {#" + name + "} stands on the header line, which is no body line";
            return false;
        }
    }
    // Back to front, so that the places still to fill keep their offsets.
    for (auto link = pending.rbegin(); link != pending.rend(); ++link) {
        const auto label = labels.find(link->Name);
        if (label == labels.end()) {
            place = link->Place;
            error = "the link {>" + link->Name + "} names no label; define it with {#" +
                    link->Name + "}";
            return false;
        }
        const size_t bodyLine = label->second.DocumentLine + 1 - headerLines;
        document.insert(link->At, std::to_string(bodyLine));
    }
    error.clear();
    return true;
}

std::string WriteMarkup(const std::string& document) {
    std::string markup;
    for (size_t i = 0; i < document.size(); ++i) {
        const char c = document[i];
        const auto style = std::find_if(std::begin(StyleTags), std::end(StyleTags),
                                        [&](const StyleTag& t) { return c == t.Code; });
        if (c == '{') {
            markup += "{{";
        } else if (style != std::end(StyleTags)) {
            markup += std::string("{") + style->Name + "}";
        } else if (c == LinkMarker && i + 1 < document.size() && IsDigit(document[i + 1])) {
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
