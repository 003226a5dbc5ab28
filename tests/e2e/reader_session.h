// The reader as the end-to-end tests and the benchmarks meet it: starting it
// in a fresh terminal, the keys as each terminal type sends them, and what
// the status row says.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace e2e {

struct ReaderLaunch {
    std::string Program = DOCREADER_PROGRAM;
    std::string Term = "xterm-256color";
    int Rows = 25;
    int Cols = 80;
    std::vector<std::string> Args;
    std::vector<std::string> Env;
    std::string Cwd;
};

// A reader made by the builder from a small fixture: a header line, 100 body
// lines "Line 001" .. "Line 100", a menu on lines 1 and 2 (digit 1 and Alt-1
// to line 40, digit 2 and Alt-2 to line 60), box drawing, shades and a middle
// dot on line 3, highlighted words on line 4. Built once per process; empty
// when the builder failed (the cause on stderr).
const std::string& FixtureReader();
constexpr int FixtureLines = 100;

// Starts the reader and waits for its first full screen (the status row with
// its key help). False when the screen did not come.
bool StartReader(PtyTerminal& terminal, const ReaderLaunch& launch);

// Feeds output until condition holds or maxMs pass; then lets the output
// settle. Returns whether the condition held.
bool WaitUntil(PtyTerminal& terminal, const std::function<bool()>& condition, int maxMs = 3000);

// The line number at columns 76..79 of the status row, -1 when there is none.
int StatusLineNumber(const PtyTerminal& terminal);

// Sends a key and waits until the status row shows the line number expected.
bool KeyAndWaitForLine(PtyTerminal& terminal, const std::string& bytes, int line);

// The keys of the dispatch tables and the field editor.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    PgUp,
    PgDn,
    Home,
    End,
    Ins,
    Del,
    F1,
    ShiftF3,
    ShiftF5,
    ShiftF6,
    ShiftF7,
    CtrlPgUp,
    CtrlPgDn,
    AltF1,
    AltF2,
    AltF8,
    AltF9,
    AltF10,
    CtrlF10,
    Alt0,
    Alt1,
    Alt2,
    Alt3,
    Alt4,
    Alt5,
    Alt6,
    Alt7,
    Alt8,
    Alt9,
    AltD,
    Esc,
    Enter,
    Backspace,
    Tab,
    Space,
};
const char* KeyName(Key key);

// The terminal types whose keyboards the tests speak.
extern const char* const KKeyboardTerminals[3];

// The bytes a terminal of this type sends for the key, in the cursor-key mode
// the program has set so far; empty when such a terminal has no way to send
// it (the Linux console keeps Alt-Fn and Ctrl-Fn for itself).
std::string KeyBytes(const PtyTerminal& terminal, const std::string& term, Key key);
bool TerminalHasKey(const std::string& term, Key key);

// A PC colour number (1 blue, 4 red, ...) as the ANSI palette index that
// terminals use (1 red, 4 blue, ...).
int AnsiColour(int pcColour);

// True when the program has switched the terminal to application cursor keys.
bool ApplicationCursorKeys(const PtyTerminal& terminal);

}  // namespace e2e
