// The terminal's capabilities as the writer needs them: the strings (padding
// left out) and flags it chooses bytes from, read once from the terminal's
// description through the lookups the caller gives, so that nothing else
// asks the description again and tests can state a terminal as literals.
#pragma once

#include <string>

// Empty strings where the terminal has none.
struct Capabilities {
    std::string Cup, Hpa, Vpa, Home, Clear, Cr, Cuf, Cuf1, Cub1;
    std::string Csr, Ind, Indn, Ri, Rin, Il, Il1, Dl, Dl1, El, Ech;
    std::string Sgr, Sgr0, Bold, Smul, Rev, Blink, Setaf, Setab, Op, Smacs, Rmacs;
    std::string Civis, Cnorm, Smcup, Rmcup, Rmkx, Bel;
    bool BackColourErase = false;
    bool AutoMargin = false;
    bool NewlineGlitch = false;
    bool LineFeedMovesDown = false;
    // Cursor moves keep the attributes set (msgr); without it they go first.
    bool MovesWithAttributes = false;
    // cup is the ANSI "ESC [ row ; column H", which may leave a 1 out.
    bool AnsiCursor = false;
    // The terminal's character for each VT100 line-drawing character.
    char LineDrawing[128] = {};
};

// A string capability by its terminfo name, nullptr where there is none.
using CapabilityString = const char* (*)(const char* name);
// A flag capability by its terminfo name.
using CapabilityFlag = bool (*)(const char* name);

Capabilities ReadCapabilities(CapabilityString stringOf, CapabilityFlag flagOf);
