// Starting the reader, the keyboards of three terminal types, the status row.
#include "tests/e2e/reader_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// One key and its bytes in each keyboard family. RowOf finds the row by Which, TableBytes picks
// one of the three columns, and KeyBytes expands the "@" entries, so a new key needs all the
// columns filled in or an explicit nullptr.
struct KeyRow {
    Key Which;
    const char* Name;
    const char* Xterm;  // xterm and what libvterm sends; "@" marks a cursor key (CSI or SS3)
    const char* Tmux;
    const char* LinuxConsole;  // nullptr: the console has no sequence for it
};

// What each terminal sends. Cursor keys follow the cursor-key mode; tmux and
// the Linux console send Home and End as VT220 editing keys; the console's
// Shift-F3..F7 are its F13..F17, and it keeps Alt-Fn and Ctrl-Fn for
// switching consoles.
const KeyRow KKeys[] = {
    {Key::Up, "Up", "@A", "@A", "@A"},
    {Key::Down, "Down", "@B", "@B", "@B"},
    {Key::Right, "Right", "@C", "@C", "@C"},
    {Key::Left, "Left", "@D", "@D", "@D"},
    {Key::PgUp, "PgUp", "\x1b[5~", "\x1b[5~", "\x1b[5~"},
    {Key::PgDn, "PgDn", "\x1b[6~", "\x1b[6~", "\x1b[6~"},
    {Key::Home, "Home", "@H", "\x1b[1~", "\x1b[1~"},
    {Key::End, "End", "@F", "\x1b[4~", "\x1b[4~"},
    {Key::Ins, "Ins", "\x1b[2~", "\x1b[2~", "\x1b[2~"},
    {Key::Del, "Del", "\x1b[3~", "\x1b[3~", "\x1b[3~"},
    {Key::F1, "F1", "\x1bOP", "\x1bOP", "\x1b[[A"},
    {Key::ShiftF3, "ShiftF3", "\x1b[1;2R", "\x1b[1;2R", "\x1b[25~"},
    {Key::ShiftF5, "ShiftF5", "\x1b[15;2~", "\x1b[15;2~", "\x1b[28~"},
    {Key::ShiftF6, "ShiftF6", "\x1b[17;2~", "\x1b[17;2~", "\x1b[29~"},
    {Key::ShiftF7, "ShiftF7", "\x1b[18;2~", "\x1b[18;2~", "\x1b[31~"},
    {Key::CtrlPgUp, "CtrlPgUp", "\x1b[5;5~", "\x1b[5;5~", nullptr},
    {Key::CtrlPgDn, "CtrlPgDn", "\x1b[6;5~", "\x1b[6;5~", nullptr},
    {Key::AltF1, "AltF1", "\x1b[1;3P", "\x1b[1;3P", nullptr},
    {Key::AltF2, "AltF2", "\x1b[1;3Q", "\x1b[1;3Q", nullptr},
    {Key::AltF8, "AltF8", "\x1b[19;3~", "\x1b[19;3~", nullptr},
    {Key::AltF9, "AltF9", "\x1b[20;3~", "\x1b[20;3~", nullptr},
    {Key::AltF10, "AltF10", "\x1b[21;3~", "\x1b[21;3~", nullptr},
    {Key::CtrlF10, "CtrlF10", "\x1b[21;5~", "\x1b[21;5~", nullptr},
    {Key::Alt0, "Alt0",
     "\x1b"
     "0",
     "\x1b"
     "0",
     "\x1b"
     "0"},
    {Key::Alt1, "Alt1",
     "\x1b"
     "1",
     "\x1b"
     "1",
     "\x1b"
     "1"},
    {Key::Alt2, "Alt2",
     "\x1b"
     "2",
     "\x1b"
     "2",
     "\x1b"
     "2"},
    {Key::Alt3, "Alt3",
     "\x1b"
     "3",
     "\x1b"
     "3",
     "\x1b"
     "3"},
    {Key::Alt4, "Alt4",
     "\x1b"
     "4",
     "\x1b"
     "4",
     "\x1b"
     "4"},
    {Key::Alt5, "Alt5",
     "\x1b"
     "5",
     "\x1b"
     "5",
     "\x1b"
     "5"},
    {Key::Alt6, "Alt6",
     "\x1b"
     "6",
     "\x1b"
     "6",
     "\x1b"
     "6"},
    {Key::Alt7, "Alt7",
     "\x1b"
     "7",
     "\x1b"
     "7",
     "\x1b"
     "7"},
    {Key::Alt8, "Alt8",
     "\x1b"
     "8",
     "\x1b"
     "8",
     "\x1b"
     "8"},
    {Key::Alt9, "Alt9",
     "\x1b"
     "9",
     "\x1b"
     "9",
     "\x1b"
     "9"},
    {Key::AltD, "AltD",
     "\x1b"
     "d",
     "\x1b"
     "d",
     "\x1b"
     "d"},
    {Key::Esc, "Esc", "\x1b", "\x1b", "\x1b"},
    {Key::Enter, "Enter", "\r", "\r", "\r"},
    {Key::Backspace, "Backspace", "\x7f", "\x7f", "\x7f"},
    {Key::Tab, "Tab", "\t", "\t", "\t"},
    {Key::Space, "Space", " ", " ", " "},
};

// Searches instead of indexing by the enum value, because the table order differs from the enum
// (Right stands before Left here). Each Key needs a row in KKeys: one without a row aborts the
// whole test process.
const KeyRow& RowOf(Key key) {
    for (const KeyRow& row : KKeys) {
        if (row.Which == key) {
            return row;
        }
    }
    std::abort();
}

}  // namespace

// One name for each column of KKeys: TableBytes maps them to Xterm, Tmux and LinuxConsole in this
// order.
const char* const KKeyboardTerminals[3] = {"xterm-256color", "tmux-256color", "linux"};

const char* KeyName(Key key) {
    return RowOf(key).Name;
}

// rfind with position 0 is a prefix test, so "tmux-256color" and names starting with "screen"
// share a column, while "linux" must match exactly. Any other name, such as "vt220" or
// "xterm-mono", falls through to the xterm column.
static const char* TableBytes(const std::string& term, const KeyRow& row) {
    if (term.rfind("tmux", 0) == 0 || term.rfind("screen", 0) == 0) {
        return row.Tmux;
    }
    if (term == "linux") {
        return row.LinuxConsole;
    }
    return row.Xterm;
}

bool TerminalHasKey(const std::string& term, Key key) {
    return TableBytes(term, RowOf(key)) != nullptr;
}

// Moves bit 0 to bit 2 and back, keeping bits 1 and 3: 14 (1110b) becomes 8 | 2 | 1 = 11, and 3
// becomes 4 | 2 = 6. Bits above 3 are dropped, so the result stays within 0..15, and applying it
// twice gives the number back.
int AnsiColour(int pcColour) {
    // Blue and red swap places, and so do cyan and brown; bit 3 stays bright.
    return (pcColour & 8) | ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
}

// The static's initialiser does all the work on the first call. An empty result is kept too, so
// after a failed step later calls return empty without trying again.
const std::string& FixtureReader() {
    static const std::string path = [] {
        // One per test process: ctest runs the tests side by side.
        static std::string dir =
            std::string(DOCREADER_BUILD_DIR) + "/e2e-fixture-" + std::to_string(getpid());
        std::string source = dir + "/fixture.txt";
        std::string reader = dir + "/reader";
        if (system(("mkdir -p '" + dir + "'").c_str()) != 0) {
            return std::string();
        }
        // Registered before the files are written, so the early returns below are cleaned up too.
        // The lambda can use dir without a capture because dir is static, and dir outlives the
        // handler because it was constructed before the registration.
        std::atexit([] { (void)system(("rm -rf '" + dir + "'").c_str()); });
        FILE* file = fopen(source.c_str(), "w");
        if (file == nullptr) {
            return std::string();
        }
        fputs("f Test fixture: numbered lines\n", file);
        fputs("{b}1{/b}{>40} Line 001 menu: to line 40\n", file);
        fputs("2{>60} Line 002 menu: to line 60\n", file);
        fputs(
            "Line 003 box \u2554\u2550\u2550\u2557 \u2551\u2591\u2592\u2593\u2551 "
            "\u255a\u2550\u2550\u255d \u2588 \u00b7\n",
            file);
        fputs("Line 004 {b}bold{/b} {u}under{/u} {i}italic{/i}\n", file);
        for (int line = 5; line <= FixtureLines; ++line) {
            fprintf(file, "Line %03d\n", line);
        }
        // Closing flushes the buffered text; the builder, a separate process, must find the file
        // complete.
        fclose(file);
        std::string command = std::string("'") + DOCREADER_BUILDER + "' --markup --reader '" +
                              DOCREADER_BARE + "' '" + source + "' '" + reader + "' >&2";
        if (system(command.c_str()) != 0) {
            return std::string();
        }
        return reader;
    }();
    return path;
}

// The later of the two mode switches wins. Only the bytes Received() holds are searched, so
// without a switch-on among them the mode counts as off.
bool ApplicationCursorKeys(const PtyTerminal& terminal) {
    const std::string& out = terminal.Received();
    size_t on = out.rfind("\x1b[?1h");
    size_t off = out.rfind("\x1b[?1l");
    if (on == std::string::npos) {
        return false;
    }
    return off == std::string::npos || off < on;
}

// The mode is read at the time of the call, so ask for the bytes just before sending them: Up,
// stored as "@A", becomes ESC O A in application mode and ESC [ A otherwise.
std::string KeyBytes(const PtyTerminal& terminal, const std::string& term, Key key) {
    const char* bytes = TableBytes(term, RowOf(key));
    if (bytes == nullptr) {
        return "";
    }
    std::string text = bytes;
    if (text.size() == 2 && text[0] == '@') {
        return (ApplicationCursorKeys(terminal) ? "\x1bO" : "\x1b[") + text.substr(1);
    }
    return text;
}

// The condition is tested before the clock, so it gets at least one try even with maxMs 0, and the
// call may run somewhat past the limit.
bool WaitUntil(PtyTerminal& terminal, const std::function<bool()>& condition, int maxMs) {
    Clock::time_point start = Clock::now();
    for (;;) {
        terminal.WaitQuiet(10, 50);
        if (condition()) {
            terminal.WaitQuiet(30, 1000);
            // Tested again after settling, since later output may undo a state seen halfway
            // through a repaint. If it no longer holds, the result is false at once, even with
            // time left.
            return condition();
        }
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (spent.count() >= maxMs) {
            return false;
        }
    }
}

bool StartReader(PtyTerminal& terminal, const ReaderLaunch& launch) {
    Launch how;
    how.Argv.push_back(launch.Program);
    for (const std::string& arg : launch.Args) {
        how.Argv.push_back(arg);
    }
    how.Term = launch.Term;
    how.Rows = launch.Rows;
    how.Cols = launch.Cols;
    how.Env = launch.Env;
    how.Cwd = launch.Cwd;
    if (!terminal.Start(how)) {
        return false;
    }
    // Both ends of the status row are awaited, the help text and a readable line number, so a
    // half-painted row does not count as started.
    return WaitUntil(terminal, [&] {
        return terminal.RowText(terminal.Rows()).find("Esc: quit") != std::string::npos &&
               StatusLineNumber(terminal) >= 0;
    });
}

// In a plain 80-byte row the field starts at offset 75, which is column 76; two three-byte arrows
// make it 84 bytes and offset 79, still the same column. The last column is left out.
int StatusLineNumber(const PtyTerminal& terminal) {
    std::string text = terminal.RowText(terminal.Rows());
    if (text.size() < 80) {
        return -1;
    }
    // The row may hold multi-byte glyphs (the arrows): count from the end.
    std::string field = text.substr(text.size() - 5, 4);
    int value = 0;
    bool digits = false;
    for (char c : field) {
        // Only leading blanks are skipped: "  45" gives 45, but a blank after a digit gives -1, as
        // does a field of blanks alone.
        if (c == ' ' && !digits) {
            continue;
        }
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}

// The expected line should differ from the one already shown, or the condition can hold before the
// reader has answered the key.
bool KeyAndWaitForLine(PtyTerminal& terminal, const std::string& bytes, int line) {
    terminal.Send(bytes);
    return WaitUntil(terminal, [&] { return StatusLineNumber(terminal) == line; });
}

}  // namespace e2e
