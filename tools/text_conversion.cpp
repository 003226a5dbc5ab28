// UTF-8 <-> code page 437 with the reader's own glyph table, line by line so
// that every fault can name its line and column.
#include "tools/text_conversion.h"

#include <cstdint>
#include <cstdio>

#include "document/code_page_437.h"
#include "tools/byte_meanings.h"
#include "tools/document_checks.h"
#include "tools/utf8.h"

namespace builder {
namespace {

// The format must take exactly one unsigned value. The buffer holds 31 characters, and snprintf
// would cut a longer result.
std::string Format(const char* format, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsControl(uint32_t c) {
    return c < 0x20 || c == 0x7F;
}

// "U+2665 '♥'", or only the number for a character that shows nothing.
std::string NameOf(uint32_t c) {
    std::string name = Format("U+%04X", c);
    // U+0080..U+009F are control characters that IsControl does not count, so 85h is named just
    // "U+0085", with nothing unprintable put into the message.
    if (c >= 0xA0) {
        name += " '";
        AppendUtf8(name, c);
        name += "'";
    }
    return name;
}

std::string InvalidBytes(const std::string& input, size_t at, const Utf8Character& bad) {
    std::string bytes;
    for (size_t i = 0; i < bad.Length; ++i) {
        // Without the cast, a byte such as C0h could be sign-extended where char is signed and
        // print as FFFFFFC0.
        bytes += Format(i == 0 ? "%02X" : " %02X", static_cast<unsigned char>(input[at + i]));
    }
    return (bad.Length == 1 ? "the byte " + bytes + " is" : "the bytes " + bytes + " are") +
           " not valid UTF-8 (" + bad.Fault + ")";
}

// A glyph whose byte acts instead of showing.
std::string ActingGlyph(uint32_t c, uint8_t byte, const ByteMeaning& meaning, bool onTitleRow,
                        bool markup) {
    std::string message = NameOf(c) + " is the glyph of byte " + Format("%02Xh", byte) +
                          ", which the reader does not show here: it " + meaning.Effect;
    // Tab and a carriage return are left out because neither shows as a glyph on the title row, so
    // the hint would be untrue for them.
    if (!onTitleRow && byte != Tab && byte != CarriageReturn) {
        message += "; only the title row shows it as a glyph";
    }
    if (markup && *meaning.Markup != 0) {
        message += std::string(" (the markup for that is ") + meaning.Markup + ")";
    }
    return message;
}

// A control character typed into a markup text.
std::string ControlInMarkup(uint32_t c, bool onTitleRow) {
    // Tab and the line ends do not get here, as Utf8ToCp437 deals with them first. The row
    // matters: a byte that acts in the text may have no meaning on the title row, and then gets
    // the advice about its glyph.
    const ByteMeaning* meaning = MeaningOf(static_cast<uint8_t>(c), onTitleRow);
    std::string message = "the control character " + Format("\\x%02X", c);
    if (meaning != nullptr) {
        return message + " would act unseen: it " + meaning->Effect + "; write " + meaning->Markup +
               " instead";
    }
    const uint32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(c));
    message += " is no text; to show its glyph write " + NameOf(glyph);
    return message + ", and for highlights and links the markup {b} {u} {i} {>42}";
}

}  // namespace

bool Utf8ToCp437(const std::string& input, bool markup, std::string& output,
                 std::vector<Diagnostic>& errors) {
    output.clear();
    // The caller's list may already hold errors, so success is judged by growth, not by emptiness.
    const size_t before = errors.size();
    size_t at = input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Decided once, from the first byte after any byte-order mark. Empty input has no title row.
    const bool titleLine = at < input.size() && HasHeaderLine(input.substr(at, 1));
    unsigned line = 1;
    unsigned column = 1;
    while (at < input.size()) {
        const char c = input[at];
        if (c == '\n' || c == '\r') {
            output.push_back(LineEndChar);
            // CR LF is taken as a pair, so "a\r\nb" becomes three bytes and counts one line end;
            // LF followed by CR counts two.
            at += c == '\r' && at + 1 < input.size() && input[at + 1] == '\n' ? 2 : 1;
            ++line;
            column = 1;
            continue;
        }
        const bool onTitleRow = titleLine && line == 1;
        const Utf8Character next = DecodeUtf8(input, at);
        std::string fault;
        // An invalid sequence sets no other value, so this '?' is what stands for it in the
        // output.
        uint8_t byte = '?';
        if (!next.Valid) {
            fault = InvalidBytes(input, at, next);
        } else if (IsControl(next.CodePoint)) {
            byte = static_cast<uint8_t>(next.CodePoint);
            if (markup && byte != Tab) {
                fault = ControlInMarkup(next.CodePoint, onTitleRow);
            }
        } else if (next.CodePoint < 0x80) {
            byte = static_cast<uint8_t>(next.CodePoint);
        } else {
            // 0 can only mean "no such glyph" here, because U+0000 has already taken the control
            // branch.
            byte = Cp437FromUnicode(next.CodePoint);
            const ByteMeaning* meaning = byte == 0 ? nullptr : MeaningOf(byte, onTitleRow);
            if (byte == 0) {
                fault = NameOf(next.CodePoint) + " has no code page 437 form";
            } else if (meaning != nullptr) {
                fault = ActingGlyph(next.CodePoint, byte, *meaning, onTitleRow, markup);
            }
        }
        // A glyph whose byte would act is replaced by '?', so a refused character never switches a
        // style or starts a link in the output.
        if (!fault.empty()) {
            errors.push_back({line, column, fault});
            // A control character stays, so that a message about the markup
            // around it shows it (escaped) as the user wrote it.
            byte = IsControl(next.CodePoint) ? byte : '?';
        }
        output.push_back(static_cast<char>(byte));
        // Length is at least 1 even for a faulty sequence, so the loop always moves on. However
        // many bytes it takes, the sequence counts as one column and leaves one byte.
        at += next.Length;
        ++column;
    }
    return errors.size() == before;
}

std::string Cp437ToUtf8(const std::string& document, bool forTerminal) {
    std::string text;
    // 0 means no title row: i < titleEnd then holds for no byte. A title without a line end
    // reaches to the end of the document.
    size_t titleEnd = 0;
    if (HasHeaderLine(document)) {
        titleEnd = document.find(LineEndChar);
        titleEnd = titleEnd == std::string::npos ? document.size() : titleEnd;
    }
    for (size_t i = 0; i < document.size(); ++i) {
        const char c = document[i];
        const auto byte = static_cast<uint8_t>(c);
        if (c == LineEndChar) {
            text.push_back('\n');
        } else if (c == TabChar) {
            text.push_back(c);
        } else if (!forTerminal && (byte == 0 || MeaningOf(byte, i < titleEnd) != nullptr)) {
            // Written as its glyph, an acting byte would come back through Utf8ToCp437 as a fault
            // and a '?'.
            text.push_back(c);
        } else {
            AppendUtf8(text, Cp437ToUnicode(byte));
        }
    }
    return text;
}

}  // namespace builder
