// The document as plain text: the title and the body lines with the rules of
// the reader's rows (a TAB is eight spaces, a style code and a link marker
// with its digits take no place), but every line whole, however long.
#include "platform/host/terminal/term_plain_text.h"

#include "document/code_page_437.h"

namespace {

constexpr uint8_t Tab = 9;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LinkMarker = 15;

bool InClass(const uint8_t* map, uint8_t c) {
    return (map[c >> 3] >> (c & 7)) & 1;
}

void AppendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendGlyph(uint8_t c, bool utf8, std::string& out) {
    if (c == Tab) {
        out.append(8, ' ');
    } else if (utf8) {
        AppendUtf8(Cp437ToUnicode(c), out);
    } else {
        out += Cp437ToAscii(c);
    }
}

}  // namespace

void AppendPlainText(const PlainDocument& document, bool utf8, std::string& out) {
    const uint8_t* text = document.Text;
    uint16_t length = document.Length;
    // The title: the header line without its letter and its CR; every byte
    // shows as its glyph there, as on the title row.
    if (document.BodyStart > 1) {
        for (uint32_t p = 2; p + 1 < document.BodyStart && p <= length; ++p) {
            AppendGlyph(text[p - 1], utf8, out);
        }
        out += '\n';
    }
    bool midLine = false;
    uint32_t p = document.BodyStart;
    while (p <= length) {
        uint8_t c = text[p - 1];
        ++p;
        if (c == CarriageReturn) {
            out += '\n';
            midLine = false;
            continue;
        }
        midLine = true;
        if (c == LinkMarker) {
            while (p <= length && InClass(document.DigitChars, text[p - 1])) {
                ++p;
            }
        } else if (!InClass(document.StyleCodes, c)) {
            AppendGlyph(c, utf8, out);
        }
    }
    if (midLine) {
        out += '\n';
    }
}
