// Making message text safe for a terminal, and the place prefix of a message.
#include "tools/messages.h"

#include <cstdint>
#include <cstdio>

#include "document/code_page_437.h"
#include "tools/utf8.h"

namespace builder {
namespace {

std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Characters that print nothing of their own but change how the text around
// them shows: C1 controls, zero-width and direction marks, line separators.
bool IsHiddenCharacter(uint32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

}  // namespace

std::string Printable(const std::string& utf8) {
    std::string shown;
    size_t at = 0;
    while (at < utf8.size()) {
        const Utf8Character next = DecodeUtf8(utf8, at);
        if (!next.Valid) {
            shown += Hex("\\x%02X", static_cast<unsigned char>(utf8[at]));
            at += 1;
            continue;
        }
        if (next.CodePoint < 0x20 || next.CodePoint == 0x7F) {
            shown += Hex("\\x%02X", next.CodePoint);
        } else if (IsHiddenCharacter(next.CodePoint)) {
            shown += Hex("U+%04X", next.CodePoint);
        } else {
            shown.append(utf8, at, next.Length);
        }
        at += next.Length;
    }
    return shown;
}

std::string Cp437ForMessage(const std::string& cp437) {
    std::string shown;
    for (char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += Hex("\\x%02X", byte);
        } else {
            AppendUtf8(shown, Cp437ToUnicode(byte));
        }
    }
    return shown;
}

std::string Where(const std::string& path, unsigned line, unsigned column) {
    std::string where = path == "-" ? "<stdin>" : path;
    if (line > 0) {
        where += ":" + std::to_string(line);
    }
    if (line > 0 && column > 0) {
        where += ":" + std::to_string(column);
    }
    return where + ": ";
}

void Say(std::ostream& err, const std::string& text) {
    err << Printable(text) << "\n";
}

}  // namespace builder
