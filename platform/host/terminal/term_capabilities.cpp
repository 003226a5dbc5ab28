// Reading the capabilities record, and what follows from the strings read
// (the ANSI form of cup, line feeds that move down, the line-drawing pairs).
#include "platform/host/terminal/term_capabilities.h"

#include "platform/host/terminal/term_params.h"

namespace {

// The result is the string's own copy, so it does not depend on how long the lookup's pointer
// stays valid. A null answer becomes an empty string, since building a std::string from null is
// undefined.
std::string StringOf(CapabilityString stringOf, const char* name) {
    const char* value = stringOf(name);
    return value == nullptr ? std::string() : WithoutPadding(value);
}

}  // namespace

// The strings are read first because the cursor, line-feed and line-drawing results below are
// worked out from them.
Capabilities ReadCapabilities(CapabilityString stringOf, CapabilityFlag flagOf) {
    Capabilities c;
    struct Named {
        const char* Name;
        std::string Capabilities::*Field;
    };
    // Each terminfo name is paired with the member it fills; a string field without a row here
    // stays empty. acsc has no row because it is unpacked into LineDrawing instead.
    static const Named strings[] = {
        {"cup", &Capabilities::Cup},     {"hpa", &Capabilities::Hpa},
        {"vpa", &Capabilities::Vpa},     {"home", &Capabilities::Home},
        {"clear", &Capabilities::Clear}, {"cr", &Capabilities::Cr},
        {"cuf", &Capabilities::Cuf},     {"cuf1", &Capabilities::Cuf1},
        {"cub1", &Capabilities::Cub1},   {"csr", &Capabilities::Csr},
        {"ind", &Capabilities::Ind},     {"indn", &Capabilities::Indn},
        {"ri", &Capabilities::Ri},       {"rin", &Capabilities::Rin},
        {"il", &Capabilities::Il},       {"il1", &Capabilities::Il1},
        {"dl", &Capabilities::Dl},       {"dl1", &Capabilities::Dl1},
        {"el", &Capabilities::El},       {"ech", &Capabilities::Ech},
        {"sgr", &Capabilities::Sgr},     {"sgr0", &Capabilities::Sgr0},
        {"bold", &Capabilities::Bold},   {"smul", &Capabilities::Smul},
        {"rev", &Capabilities::Rev},     {"blink", &Capabilities::Blink},
        {"setaf", &Capabilities::Setaf}, {"setab", &Capabilities::Setab},
        {"op", &Capabilities::Op},       {"smacs", &Capabilities::Smacs},
        {"rmacs", &Capabilities::Rmacs}, {"civis", &Capabilities::Civis},
        {"cnorm", &Capabilities::Cnorm}, {"smcup", &Capabilities::Smcup},
        {"rmcup", &Capabilities::Rmcup}, {"rmkx", &Capabilities::Rmkx},
        {"bel", &Capabilities::Bel},
    };
    for (const Named& s : strings) {
        c.*s.Field = StringOf(stringOf, s.Name);
    }
    c.BackColourErase = flagOf("bce");
    c.AutoMargin = flagOf("am");
    c.NewlineGlitch = flagOf("xenl");
    c.MovesWithAttributes = flagOf("msgr");
    // cup counts from 0 and the ANSI sequence from 1, so row 4, column 0 must give "5;1". The
    // second probe, at the top left, makes sure both 1s are written out there too.
    c.AnsiCursor = Filled(c.Cup, 4, 0) == "\x1b[5;1H" && Filled(c.Cup, 0, 0) == "\x1b[1;1H";
    // A line feed moves the cursor down (the output is sent raw) where the
    // terminal's own scroll-up string is one.
    c.LineFeedMovesDown = c.Ind == "\n";
    std::string pairs = StringOf(stringOf, "acsc");
    // Without both strings to enter and leave the alternate set, the table stays all zero.
    if (!c.Smacs.empty() && !c.Rmacs.empty()) {
        // Characters come in twos, the VT100 one first: "qDx3" sets entry 'q' to 'D' and 'x' to
        // '3'. An odd last character is dropped, and a repeated key keeps its last pair.
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            unsigned char from = static_cast<unsigned char>(pairs[i]);
            // Keeps the index inside the 128 entries; the cast above stops a high byte from
            // turning negative.
            if (from < 128) {
                c.LineDrawing[from] = pairs[i + 1];
            }
        }
    }
    return c;
}
