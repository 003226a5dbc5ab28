// web-page-maker: makes the reader's page, build/docreader-page.html, from
// the page's HTML, style and script and the reader's WebAssembly module. The
// script gets the glyph table of code page 437 (the terminal's, so that the
// page shows every byte as the terminal does) and the PC's scan codes; the
// module goes in as base64; the page's Content-Security-Policy allows only
// this script and this style (by their SHA-256) and the module's compilation.
//
//   web-page-maker PAGE.html STYLE.css SCRIPT.js MODULE.wasm OUTPUT.html
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "document/code_page_437.h"
#include "platform/key_codes.h"
#include "platform/web/sha256.h"
#include "tools/html_page.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Replaces the one `marker` in `text`; false when it is not there once.
bool Fill(std::string& text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at == std::string::npos || text.find(marker, at + 1) != std::string::npos) {
        std::fprintf(stderr, "web-page-maker: no single %s in the template\n", marker.c_str());
        return false;
    }
    text.replace(at, marker.size(), value);
    return true;
}

std::string GlyphTable() {
    std::ostringstream out;
    out << "[";
    for (int byte = 0; byte < 256; ++byte) {
        out << (byte > 0 ? "," : "") << Cp437ToUnicode(static_cast<uint8_t>(byte));
    }
    out << "]";
    return out.str();
}

// One piece: it is a table, one line a few scan codes, as long as the keys
// the page maps.
std::string ScanCodeTable() {
    struct Named {
        const char* Name;
        uint8_t Code;
    };
    using namespace ScanCode;
    const Named codes[] = {
        {"F1", F1},
        {"ShiftF1", ShiftF1},
        {"CtrlF1", CtrlF1},
        {"AltF1", AltF1},
        {"F11", F11},
        {"ShiftF11", ShiftF11},
        {"CtrlF11", CtrlF11},
        {"AltF11", AltF11},
        {"Home", Home},
        {"Up", Up},
        {"PgUp", PgUp},
        {"Left", Left},
        {"Right", Right},
        {"End", End},
        {"Down", Down},
        {"PgDn", PgDn},
        {"Ins", Ins},
        {"Del", Del},
        {"CtrlLeft", CtrlLeft},
        {"CtrlRight", CtrlRight},
        {"CtrlEnd", CtrlEnd},
        {"CtrlPgDn", CtrlPgDn},
        {"CtrlHome", CtrlHome},
        {"CtrlPgUp", CtrlPgUp},
        {"CtrlUp", CtrlUp},
        {"CtrlDown", CtrlDown},
        {"CtrlIns", CtrlIns},
        {"CtrlDel", CtrlDel},
        {"AltHome", AltHome},
        {"AltUp", AltUp},
        {"AltPgUp", AltPgUp},
        {"AltLeft", AltLeft},
        {"AltRight", AltRight},
        {"AltEnd", AltEnd},
        {"AltDown", AltDown},
        {"AltPgDn", AltPgDn},
        {"AltIns", AltIns},
        {"AltDel", AltDel},
        {"Alt1", Alt1},
        {"Alt0", Alt0},
        {"AltMinus", AltMinus},
        {"AltEquals", AltEquals},
        {"AltQ", AltQ},
        {"AltA", AltA},
        {"AltZ", AltZ},
        {"AltBackspace", AltBackspace},
        {"ShiftTab", ShiftTab},
        {"AltLeftBracket", AltLeftBracket},
        {"AltRightBracket", AltRightBracket},
        {"AltEnter", AltEnter},
        {"AltSemicolon", AltSemicolon},
        {"AltQuote", AltQuote},
        {"AltBackquote", AltBackquote},
        {"AltBackslash", AltBackslash},
        {"AltComma", AltComma},
        {"AltPeriod", AltPeriod},
        {"AltSlash", AltSlash},
        {"AltTab", AltTab},
    };
    std::ostringstream out;
    out << "{";
    bool first = true;
    for (const Named& code : codes) {
        out << (first ? "" : ",") << code.Name << ":" << static_cast<int>(code.Code);
        first = false;
    }
    out << "}";
    return out.str();
}

std::string HashSource(const std::string& text) {
    return "'sha256-" + builder::Base64Encode(Sha256(text)) + "'";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: web-page-maker PAGE.html STYLE.css SCRIPT.js MODULE.wasm OUTPUT\n");
        return 2;
    }
    std::string page;
    std::string style;
    std::string script;
    std::string module;
    if (!ReadFile(argv[1], page) || !ReadFile(argv[2], style) || !ReadFile(argv[3], script) ||
        !ReadFile(argv[4], module)) {
        std::fprintf(stderr, "web-page-maker: cannot read the page's parts\n");
        return 1;
    }
    if (!Fill(script, "/*@GLYPHS@*/[]", GlyphTable()) ||
        !Fill(script, "/*@SCANCODES@*/{}", ScanCodeTable())) {
        return 1;
    }
    const std::string policy = "default-src 'none'; script-src " + HashSource(script) +
                               " 'wasm-unsafe-eval'; style-src " + HashSource(style) +
                               "; base-uri 'none'; form-action 'none'";
    if (!Fill(page, "@CSP@", policy) || !Fill(page, "@STYLE@", style) ||
        !Fill(page, "@SCRIPT@", script) ||
        !Fill(page, "@MODULE@",
              builder::Base64Encode(std::vector<uint8_t>(module.begin(), module.end())))) {
        return 1;
    }
    std::ofstream out(argv[5], std::ios::binary);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "web-page-maker: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
