// Base64 and the module element of the reader's page.
#include "tools/html_page.h"

namespace builder {

namespace {

// Searched for byte for byte, so the page must write this tag with the same attribute order,
// quotes and spacing.
const char* const ModuleStart = "<script type=\"application/octet-stream\" id=\"module\">";
const char* const ModuleEnd = "</script>";
// A character's index is its six-bit value; SextetOf is the inverse and must change together with
// it.
const char* const Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    // The padding sign '=' gives -1 like any foreign character, so Base64Decode has to deal with
    // it before calling this.
    return c == '/' ? 63 : -1;
}

// The base64 text's place in the page: from `begin` to `end`. False unless
// there is exactly one module element.
bool LocateModule(const std::string& page, size_t& begin, size_t& end) {
    const size_t start = page.find(ModuleStart);
    // A second start tag makes it unclear which element holds the module, so the page is refused
    // rather than the first one taken.
    if (start == std::string::npos || page.find(ModuleStart, start + 1) != std::string::npos) {
        return false;
    }
    begin = start + std::string(ModuleStart).size();
    // The search starts after the start tag, so the ends of earlier scripts in the page do not
    // count.
    end = page.find(ModuleEnd, begin);
    return end != std::string::npos;
}

}  // namespace

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Three bytes form 24 bits, cut into four sextets; missing bytes count as zero. The single
        // byte 4Dh gives 4D0000h, whose first sextets are 19 and 16, written as "TQ==".
        const uint32_t group = (uint32_t{bytes[i]} << 16) |
                               (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (left > 2 ? uint32_t{bytes[i + 2]} : 0);
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += left > 1 ? Alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? Alphabet[group & 63] : '=';
    }
    return text;
}

bool Base64Decode(const std::string& text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    uint32_t group = 0;
    int sextets = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (c == '=') {
            ++padding;
            group <<= 6;
        } else {
            const int value = SextetOf(c);
            // `padding` is never reset, so once a '=' has been seen, no further data is accepted,
            // in this group or a later one.
            if (value < 0 || padding > 0) {
                return false;
            }
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        if (++sextets == 4) {
            if (padding > 2) {
                return false;
            }
            // A padded group holds fewer bytes: "TQ==" has a padding of 2 and yields just 4Dh, one
            // '=' yields two bytes, none yields three.
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            if (padding < 2) {
                bytes.push_back(static_cast<uint8_t>(group >> 8));
            }
            if (padding < 1) {
                bytes.push_back(static_cast<uint8_t>(group));
            }
            group = 0;
            // A '=' may stand only third or fourth in a group, as one sextet is too few for a
            // byte.
            sextets = 0;
        } else if (padding > 0 && sextets < 3) {
            return false;
        }
    }
    // A group left incomplete is refused, so "TQ" without its padding fails, while an empty text
    // decodes to no bytes.
    return sextets == 0;
}

bool IsReaderPage(const std::vector<uint8_t>& file) {
    const std::string page(file.begin(), file.end());
    size_t begin = 0;
    size_t end = 0;
    return LocateModule(page, begin, end);
}

bool ReadPageModule(const std::vector<uint8_t>& page, std::vector<uint8_t>& module,
                    std::string& error) {
    const std::string text(page.begin(), page.end());
    size_t begin = 0;
    size_t end = 0;
    if (!LocateModule(text, begin, end)) {
        error = "no reader module in the page (one element with id=\"module\")";
        return false;
    }
    if (!Base64Decode(text.substr(begin, end - begin), module)) {
        error = "the page's reader module is not base64";
        return false;
    }
    return true;
}

std::vector<uint8_t> WritePageModule(const std::vector<uint8_t>& page,
                                     const std::vector<uint8_t>& module) {
    const std::string text(page.begin(), page.end());
    size_t begin = 0;
    size_t end = 0;
    if (!LocateModule(text, begin, end)) {
        // A page without exactly one module element comes back unchanged.
        return page;
    }
    // The base64 alphabet has no '<', so the new text cannot close the element early. The rest,
    // from `end` on, begins with the end tag itself.
    const std::string written = text.substr(0, begin) + Base64Encode(module) + text.substr(end);
    return std::vector<uint8_t>(written.begin(), written.end());
}

}  // namespace builder
