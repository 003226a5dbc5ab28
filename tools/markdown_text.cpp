// Markdown text to code page 437, with the replacements for typography.
#include "tools/markdown_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "document/code_page_437.h"
#include "tools/byte_meanings.h"
#include "tools/utf8.h"

namespace builder {
namespace {

// Characters with no code page 437 byte that prints as itself, and the text
// that stands in for them.
struct Stand {
    // Convert tries this table before it asks for a code page 437 byte, so an entry wins over a
    // glyph the character may have there.
    uint32_t CodePoint;
    // Already code page 437 bytes, appended to the output as they are; "\xFA" is one such byte,
    // not UTF-8.
    const char* Text;
};

const Stand StandIns[] = {
    {0x00A0, " "},    {0x00A9, "(c)"}, {0x00AE, "(R)"}, {0x2010, "-"},  {0x2011, "-"},
    {0x2012, "-"},    {0x2013, "-"},   {0x2014, "-"},   {0x2015, "-"},  {0x2018, "'"},
    {0x2019, "'"},    {0x201A, "'"},   {0x201C, "\""},  {0x201D, "\""}, {0x201E, "\""},
    {0x2022, "\xFA"}, {0x2026, "..."}, {0x2032, "'"},   {0x2033, "\""}, {0x2122, "(TM)"},
    {0x2190, "<-"},   {0x2192, "->"},  {0x2194, "<->"}, {0x21D2, "=>"}, {0x2212, "-"},
    {0x2009, " "},    {0x200A, " "},   {0x2002, " "},   {0x2003, " "},  {0x202F, " "},
    {0x2039, "<"},    {0x203A, ">"},   {0x00B4, "'"},   {0x02C6, "^"},  {0x02DC, "~"},
};

const Stand* StandInFor(uint32_t c) {
    const auto found = std::find_if(std::begin(StandIns), std::end(StandIns),
                                    [c](const Stand& s) { return s.CodePoint == c; });
    return found == std::end(StandIns) ? nullptr : found;
}

// The HTML names a Markdown text uses most; numeric entities cover the rest.
struct NamedEntity {
    const char* Name;
    uint32_t CodePoint;
};

// Names are compared with case, so "auml" and "Auml" are separate entries. An entry only gives a
// code point; it does not promise that code page 437 can show it.
const NamedEntity NamedEntities[] = {
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},     {"reg", 0xAE},     {"trade", 0x2122},  {"mdash", 0x2014},
    {"ndash", 0x2013}, {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"bull", 0x2022},   {"middot", 0xB7},  {"rarr", 0x2192},   {"larr", 0x2190},
    {"laquo", 0xAB},   {"raquo", 0xBB},    {"times", 0xD7},   {"divide", 0xF7},   {"deg", 0xB0},
    {"plusmn", 0xB1},  {"sect", 0xA7},     {"para", 0xB6},    {"micro", 0xB5},    {"pound", 0xA3},
    {"yen", 0xA5},     {"cent", 0xA2},     {"euro", 0x20AC},  {"auml", 0xE4},     {"ouml", 0xF6},
    {"uuml", 0xFC},    {"Auml", 0xC4},     {"Ouml", 0xD6},    {"Uuml", 0xDC},     {"szlig", 0xDF},
    {"eacute", 0xE9},  {"egrave", 0xE8},   {"aacute", 0xE1},  {"agrave", 0xE0},   {"ccedil", 0xE7},
    {"ntilde", 0xF1},  {"iquest", 0xBF},   {"iexcl", 0xA1},   {"half", 0xBD},     {"frac12", 0xBD},
    {"frac14", 0xBC},  {"le", 0x2264},     {"ge", 0x2265},    {"ne", 0x2260},     {"infin", 0x221E},
    {"alpha", 0x3B1},  {"beta", 0x3B2},    {"pi", 0x3C0},     {"sigma", 0x3C3},   {"mu", 0x3BC},
    {"shy", 0xAD},     {"ensp", 0x2002},   {"emsp", 0x2003},  {"thinsp", 0x2009}, {"zwj", 0x200D},
    {"zwnj", 0x200C},  {"lrm", 0x200E},    {"rlm", 0x200F},   {"hearts", 0x2665}, {"check", 0x2713},
    {"cross", 0x2717},
};

// Pads to at least four digits: 0x1B gives "U+001B", 0x1F600 gives "U+1F600". Convert cuts this
// text at a fixed position, so the prefix and the padding matter.
std::string Hex(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", c);
    return text;
}

std::string Named(uint32_t c) {
    std::string name = Hex(c);
    // Below A0h stand ASCII and the C1 controls; for those the number alone is given.
    if (c >= 0xA0) {
        name += " '";
        AppendUtf8(name, c);
        name += "'";
    }
    return name;
}

}  // namespace

// Keeps a reference to `source`, which must outlive this object and stay unchanged, since the line
// starts are computed just once.
SourcePlaces::SourcePlaces(const std::string& source) : Source_(source) {
    LineStarts_.push_back(0);
    for (size_t i = 0; i < source.size(); ++i) {
        // A CR LF pair counts once, at its LF, and a CR alone ends a line too: "a\r\nb\rc" gives
        // the starts 0, 3 and 5.
        const bool lone = source[i] == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n');
        if (source[i] == '\n' || lone) {
            LineStarts_.push_back(i + 1);
        }
    }
}

unsigned SourcePlaces::LineOf(size_t offset) const {
    const auto after = std::upper_bound(LineStarts_.begin(), LineStarts_.end(), offset);
    return static_cast<unsigned>(after - LineStarts_.begin());
}

Diagnostic SourcePlaces::At(size_t offset, const std::string& message) const {
    // An offset at or past the end has no character to point at, so the message concerns the whole
    // file.
    if (offset >= Source_.size()) {
        return {0, 0, message};
    }
    const unsigned line = LineOf(offset);
    unsigned column = 1;
    // Steps by whole characters, so a two-byte letter moves the column by one. The walk starts at
    // the line's first byte, which keeps the cost to one line.
    for (size_t at = LineStarts_[line - 1]; at < offset;) {
        at += DecodeUtf8(Source_, at).Length;
        ++column;
    }
    return {line, column, message};
}

std::string MarkdownText::Convert(const std::string& utf8, size_t offset) {
    // Most words are printable ASCII, which stays as it is.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        return utf8;
    }
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        const Utf8Character next = DecodeUtf8(utf8, at);
        const uint32_t c = next.CodePoint;
        // Stays empty unless this character cannot be written; the branches below set it, and one
        // place after them reports it.
        std::string fault;
        if (!next.Valid) {
            fault = std::string("the text is not valid UTF-8 here (") + next.Fault + ")";
        } else if (c == '\t') {
            out.push_back(' ');
        } else if (c < 0x20 || c == 0x7F) {
            // Drops "U+00" from the four-digit form, so 0x1B reads \x1B.
            fault = "the control character \\x" + Hex(c).substr(4) + " is no text";
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (const Stand* stand = StandInFor(c)) {
            out += stand->Text;
            Replaced& replaced = Replacements_[c];
            // Only the first occurrence sets the offset; later ones just raise the count.
            if (replaced.Count++ == 0) {
                replaced.FirstOffset = offset + at;
            }
        } else if (c == 0x200B || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F ||
                   c == 0xAD || c == 0xFE0F) {
            // Invisible: zero-width joiners, direction marks, soft hyphens.
        } else {
            const uint8_t byte = Cp437FromUnicode(c);
            // Zero means that no byte exists. It cannot be a real NUL, because control characters
            // were caught above.
            if (byte == 0) {
                fault = Named(c) + " has no code page 437 form";
            } else if (const ByteMeaning* meaning = MeaningOf(byte, false)) {
                fault = Named(c) + " is the glyph of a byte that the reader does not show: it " +
                        meaning->Effect;
            } else {
                out.push_back(static_cast<char>(byte));
            }
        }
        if (!fault.empty()) {
            // `offset + at` is the right place only while `utf8` matches the source byte for byte
            // from `offset` on.
            Errors_.push_back(Places_.At(offset + at, fault));
            // The conversion goes on after a fault, so one run collects every bad character.
            out.push_back('?');
        }
        at += next.Length;
    }
    return out;
}

std::string MarkdownText::DecodeEntity(const std::string& entity, size_t offset,
                                       std::vector<Diagnostic>& warnings) {
    uint32_t c = 0;
    bool known = false;
    if (entity.size() > 3 && entity[1] == '#') {
        const bool hex = entity[2] == 'x' || entity[2] == 'X';
        // Cuts the prefix and the final semicolon: "&#xA9;" has 6 bytes, so 2 are taken from index
        // 3, "A9"; "&#169;" gives 3 from index 2, "169".
        const std::string digits = entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3));
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // Digits must be present and used up to the end. More than eight are refused even if they
        // are leading zeros, and surrogates are refused because they are no characters of their
        // own.
        known = !digits.empty() && *end == 0 && digits.size() <= 8 && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF);
        c = known ? static_cast<uint32_t>(value) : 0;
        // A NUL written as an entity is the replacement character.
        if (known && c == 0) {
            c = 0xFFFD;
        }
    } else if (entity.size() > 2) {
        const std::string name = entity.substr(1, entity.size() - 2);
        for (const NamedEntity& named : NamedEntities) {
            if (name == named.Name) {
                c = named.CodePoint;
                known = true;
            }
        }
    }
    if (!known) {
        warnings.push_back(
            Places_.At(offset, "the entity " + entity + " is not known here; it stays as written"));
        return entity;
    }
    std::string text;
    AppendUtf8(text, c);
    return text;
}

// The map is ordered by code point, so the warnings come in that order and not by their place in
// the text.
void MarkdownText::ReplacementWarnings(std::vector<Diagnostic>& warnings) const {
    for (const auto& [c, replaced] : Replacements_) {
        // Never null here: Convert adds a key only after this same lookup has succeeded.
        const Stand* stand = StandInFor(c);
        std::string shown;
        for (const char* p = stand->Text; *p != 0; ++p) {
            AppendUtf8(shown, Cp437ToUnicode(static_cast<uint8_t>(*p)));
        }
        warnings.push_back(
            Places_.At(replaced.FirstOffset,
                       Named(c) + " has no code page 437 byte that prints as itself: written as '" +
                           shown + "' (" + std::to_string(replaced.Count) +
                           (replaced.Count == 1 ? " time)" : " times)")));
    }
}

}  // namespace builder
