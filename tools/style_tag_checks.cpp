// Following the open styles through the text as the printer does, beside the
// one highlight the screen has, and saying where the two part.
#include "tools/style_tag_checks.h"

#include <cstdint>

#include "tools/byte_meanings.h"

namespace builder {
namespace {

struct Style {
    char On;
    char Off;
    const char* Tag;
    const char* Name;
};

const Style Styles[] = {
    {static_cast<char>(BoldOn), static_cast<char>(BoldOff), "b", "bold"},
    {static_cast<char>(UnderlineOn), static_cast<char>(UnderlineOff), "u", "underline"},
    {static_cast<char>(ItalicOn), static_cast<char>(ItalicOff), "i", "italic"},
};
constexpr size_t StyleCount = sizeof Styles / sizeof Styles[0];

// Characters of a quote; a longer text is cut and ends in "...".
constexpr size_t QuoteLength = 30;

struct OpenStyle {
    bool Open = false;
    unsigned Line = 0;
    unsigned Column = 0;
};

std::string Place(unsigned line, unsigned column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string TagOf(const Style& style, char code) {
    return std::string("{") + (code == style.Off ? "/" : "") + style.Tag + "}";
}

// The open styles: "{b} (line 1, column 1) and {i} (line 2, column 4)", or
// with `names` "bold and italic".
std::string Describe(const OpenStyle (&open)[StyleCount], bool names) {
    std::string described;
    for (size_t s = 0; s < StyleCount; ++s) {
        if (!open[s].Open) {
            continue;
        }
        described += described.empty() ? "" : " and ";
        described += names ? Styles[s].Name
                           : TagOf(Styles[s], Styles[s].On) + " (" +
                                 Place(open[s].Line, open[s].Column) + ")";
    }
    return described;
}

// What the screen shows of text[from, to): the first line of it, cut to
// QuoteLength, and whether anything but blanks shows at all (a link takes
// no column, nor do its digits).
struct ShownText {
    std::string Quote;
    bool AnyShown = false;
};

ShownText ShownBetween(const std::string& text, size_t from, size_t to) {
    ShownText shown;
    bool quoting = true;
    for (size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c == LinkChar) {
            while (i + 1 < to && text[i + 1] >= '0' && text[i + 1] <= '9') {
                ++i;
            }
            continue;
        }
        if (c == LineEndChar) {
            quoting = false;
            continue;
        }
        if (IsStyleChar(c)) {
            continue;
        }
        const bool blank = c == ' ' || c == TabChar;
        shown.AnyShown = shown.AnyShown || !blank;
        if (quoting && shown.Quote.size() == QuoteLength) {
            shown.Quote += "...";
            quoting = false;
        } else if (quoting) {
            shown.Quote.push_back(c);
        }
    }
    if (shown.Quote.find_first_not_of(" \t") == std::string::npos) {
        shown.Quote.clear();
    }
    return shown;
}

// For a closing tag: the text that shows in the normal colour after it, up
// to the next tag, which is `next` (or none, at the end of `tags`).
std::string NormalUpTo(const std::string& text, const std::vector<StyleTagPlace>& tags, size_t next,
                       const ShownText& shown) {
    std::string what =
        shown.Quote.empty() ? "the text" : "\"" + Cp437ForMessage(shown.Quote) + "\"";
    std::string until = " to the end of the text";
    if (next < tags.size()) {
        const char code = text[tags[next].At];
        for (const Style& style : Styles) {
            if (code == style.On || code == style.Off) {
                until = " up to the " + TagOf(style, code) + " at " +
                        Place(tags[next].Line, tags[next].Column);
            }
        }
    }
    return ": the reader has one highlight, so it shows " + what + " in the normal colour" + until;
}

// The warning for a closing tag of `style`, which was open when `wasOpen`,
// with the screen's highlight on before it when `screenOn`; "" when the
// screen shows what the tags say.
std::string ClosingWarning(const std::string& text, const std::vector<StyleTagPlace>& tags,
                           size_t k, const Style& style, bool wasOpen, bool screenOn,
                           const OpenStyle (&open)[StyleCount]) {
    const std::string closing = TagOf(style, style.Off);
    const std::string others = Describe(open, false);
    if (!wasOpen && !screenOn) {
        return closing + " closes no " + TagOf(style, style.On) +
               ", and the highlight is off here: the reader shows no change";
    }
    if (others.empty()) {
        return "";
    }
    const size_t end = k + 1 < tags.size() ? tags[k + 1].At : text.size();
    const ShownText shown = ShownBetween(text, tags[k].At + 1, end);
    std::string warning;
    if (!wasOpen) {
        warning = closing + " closes no " + TagOf(style, style.On) +
                  ", but the reader ends the highlight of " + others + " here";
    } else if (shown.AnyShown) {
        warning = closing + (screenOn ? " ends the highlight" : " leaves the highlight off") +
                  " while " + others +
                  (others.find(" and ") != std::string::npos ? " are" : " is") + " still open";
    } else {
        return "";  // the next tag comes before anything shows
    }
    if (shown.AnyShown) {
        warning += NormalUpTo(text, tags, k + 1, shown);
    }
    return warning + ", while the printer keeps " + Describe(open, true) + " on";
}

}  // namespace

std::vector<Diagnostic> StyleTagWarnings(const std::string& text,
                                         const std::vector<StyleTagPlace>& tags) {
    std::vector<Diagnostic> warnings;
    OpenStyle open[StyleCount];
    bool screenOn = false;  // the highlight: on after every opening tag
    for (size_t k = 0; k < tags.size(); ++k) {
        const StyleTagPlace& tag = tags[k];
        const char code = text[tag.At];
        for (size_t s = 0; s < StyleCount; ++s) {
            const Style& style = Styles[s];
            if (code == style.On && open[s].Open) {
                warnings.push_back({tag.Line, tag.Column,
                                    TagOf(style, code) + " opens " + style.Name +
                                        ", which is open already since " +
                                        Place(open[s].Line, open[s].Column) + ": the first " +
                                        TagOf(style, style.Off) + " after it ends " + style.Name +
                                        ", on screen and on paper"});
            } else if (code == style.On) {
                open[s] = {true, tag.Line, tag.Column};
            } else if (code == style.Off) {
                const bool wasOpen = open[s].Open;
                open[s].Open = false;
                const std::string warning =
                    ClosingWarning(text, tags, k, style, wasOpen, screenOn, open);
                if (!warning.empty()) {
                    warnings.push_back({tag.Line, tag.Column, warning});
                }
            }
        }
        screenOn = SwitchesHighlightOn(static_cast<uint8_t>(code));
    }
    return warnings;
}

}  // namespace builder
