// Terminal descriptions for the terminal units' tests, written out as the
// terminfo entries of xterm-256color and tmux-256color give them, so that the
// tests need no terminfo database; and the capabilities record read from one.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/host/terminal/term_capabilities.h"

struct TestEntry {
    const char* Name;
    const char* Value;  // "" for a flag that is set
};

// The strings and flags the writer reads, as xterm-256color has them
// (ncurses 6.4).
inline const TestEntry Xterm256[] = {
    {"am", ""},
    {"bce", ""},
    {"msgr", ""},
    {"xenl", ""},
    {"acsc", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"bel", "\x07"},
    {"blink", "\x1b[5m"},
    {"bold", "\x1b[1m"},
    {"civis", "\x1b[?25l"},
    {"clear", "\x1b[H\x1b[2J"},
    {"cnorm", "\x1b[?12l\x1b[?25h"},
    {"cr", "\r"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"cub1", "\b"},
    {"cuf", "\x1b[%p1%dC"},
    {"cuf1", "\x1b[C"},
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"dl", "\x1b[%p1%dM"},
    {"dl1", "\x1b[M"},
    {"ech", "\x1b[%p1%dX"},
    {"el", "\x1b[K"},
    {"home", "\x1b[H"},
    {"hpa", "\x1b[%i%p1%dG"},
    {"il", "\x1b[%p1%dL"},
    {"il1", "\x1b[L"},
    {"ind", "\n"},
    {"indn", "\x1b[%p1%dS"},
    {"op", "\x1b[39;49m"},
    {"rev", "\x1b[7m"},
    {"ri", "\x1bM"},
    {"rin", "\x1b[%p1%dT"},
    {"rmacs", "\x1b(B"},
    {"rmcup", "\x1b[?1049l\x1b[23;0;0t"},
    {"rmkx", "\x1b[?1l\x1b>"},
    {"setab", "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
    {"setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
    {"sgr",
     "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;"
     "%?%p7%t;8%;m"},
    {"sgr0", "\x1b(B\x1b[m"},
    {"smacs", "\x1b(0"},
    {"smcup", "\x1b[?1049h\x1b[22;0;0t"},
    {"smul", "\x1b[4m"},
    {"vpa", "\x1b[%i%p1%dd"},
    {nullptr, nullptr},
};

// tmux-256color: no bce, no ech, SI and SO for the line-drawing set.
inline const TestEntry Tmux256[] = {
    {"am", ""},
    {"msgr", ""},
    {"xenl", ""},
    {"acsc", "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"bel", "\x07"},
    {"blink", "\x1b[5m"},
    {"bold", "\x1b[1m"},
    {"civis", "\x1b[?25l"},
    {"clear", "\x1b[H\x1b[J"},
    {"cnorm", "\x1b[34h\x1b[?25h"},
    {"cr", "\r"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"cub1", "\b"},
    {"cuf", "\x1b[%p1%dC"},
    {"cuf1", "\x1b[C"},
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"dl", "\x1b[%p1%dM"},
    {"dl1", "\x1b[M"},
    {"el", "\x1b[K"},
    {"home", "\x1b[H"},
    {"hpa", "\x1b[%i%p1%dG"},
    {"il", "\x1b[%p1%dL"},
    {"il1", "\x1b[L"},
    {"ind", "\n"},
    {"indn", "\x1b[%p1%dS"},
    {"op", "\x1b[39;49m"},
    {"rev", "\x1b[7m"},
    {"ri", "\x1bM"},
    {"rin", "\x1b[%p1%dT"},
    {"rmacs", "\x0f"},
    {"rmcup", "\x1b[?1049l"},
    {"rmkx", "\x1b[?1l\x1b>"},
    {"setab", "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
    {"setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
    {"sgr",
     "\x1b[0%?%p6%t;1%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;%?%p5%t;2%;%?%p7%t;8%;m%?%p9%t\x0e%e"
     "\x0f%;"},
    {"sgr0", "\x1b[m\x0f"},
    {"smacs", "\x0e"},
    {"smcup", "\x1b[?1049h"},
    {"smul", "\x1b[4m"},
    {"vpa", "\x1b[%i%p1%dd"},
    {nullptr, nullptr},
};

// The entry the lookups read: set by CapabilitiesOf.
inline const TestEntry* LookedUpEntry = nullptr;

inline const char* TestString(const char* name) {
    for (const TestEntry* e = LookedUpEntry; e->Name != nullptr; ++e) {
        if (std::strcmp(e->Name, name) == 0) {
            return e->Value;
        }
    }
    return nullptr;
}

inline bool TestFlag(const char* name) {
    const char* value = TestString(name);
    return value != nullptr && *value == 0;
}

inline Capabilities CapabilitiesOf(const TestEntry* entry) {
    LookedUpEntry = entry;
    return ReadCapabilities(TestString, TestFlag);
}

// A table case's name as a test name: letters and digits, '_' for the rest.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name;
    for (const char* p = param.param.Name; *p != 0; ++p) {
        name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    }
    return name;
}
