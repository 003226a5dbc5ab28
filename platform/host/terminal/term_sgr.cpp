// Terminal output with adjacent SGR sequences merged.
#include "platform/host/terminal/term_sgr.h"

namespace {

// The length of the SGR sequence at `s[at]` (ESC [ digits-and-semicolons m),
// 0 when none starts there. Private sequences (ESC [ ? ..) and anything with
// other bytes are left alone.
size_t SgrLength(const std::string& s, size_t at) {
    if (at + 2 >= s.size() || s[at] != '\x1b' || s[at + 1] != '[') {
        return 0;
    }
    for (size_t i = at + 2; i < s.size(); ++i) {
        char c = s[i];
        if (c == 'm') {
            return i + 1 - at;
        }
        if ((c < '0' || c > '9') && c != ';') {
            return 0;
        }
    }
    return 0;
}

}  // namespace

void TermOutputAppend(TermOutput& out, const std::string& piece) {
    size_t i = 0;
    while (i < piece.size()) {
        size_t length = SgrLength(piece, i);
        if (length == 0) {
            // Up to the next ESC nothing can start a sequence.
            size_t end = piece.find('\x1b', i + 1);
            end = end == std::string::npos ? piece.size() : end;
            out.Bytes.append(piece, i, end - i);
            out.OpenSgr = std::string::npos;
            i = end;
            continue;
        }
        // An empty parameter list means 0; spelled out, it survives a merge.
        const char* params = piece.data() + i + 2;
        size_t paramsLength = length - 3;
        if (paramsLength == 0) {
            params = "0";
            paramsLength = 1;
        }
        if (out.OpenSgr != std::string::npos) {
            out.Bytes.back() = ';';  // the 'm' that closed the open sequence
        } else {
            out.OpenSgr = out.Bytes.size();
            out.Bytes += "\x1b[";
        }
        out.Bytes.append(params, paramsLength);
        out.Bytes.push_back('m');
        i += length;
    }
}

void TermOutputText(TermOutput& out, const char* text, size_t length) {
    if (length == 0) {
        return;
    }
    if (length == 1) {
        out.Bytes.push_back(text[0]);
    } else {
        out.Bytes.append(text, length);
    }
    out.OpenSgr = std::string::npos;
}

void TermOutputClear(TermOutput& out) {
    out.Bytes.clear();
    out.OpenSgr = std::string::npos;
}
