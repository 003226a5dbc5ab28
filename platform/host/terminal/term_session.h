// The terminal session: what the terminal front knows of the terminal it
// runs in and of the screen it keeps there; the terminal looked up in
// terminfo and checked at start, its raw modes, the screen set up at the
// first wait (and again after a stop), its size followed (a notice while the
// terminal is too small), and the terminal given back as it was found on the
// normal way out.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <termios.h>

#include "platform/host/terminal/term_capabilities.h"
#include "platform/host/terminal/term_frame.h"
#include "platform/host/terminal/term_keys.h"
#include "platform/host/terminal/term_pen.h"
#include "platform/host/terminal/term_present.h"

namespace terminal {

constexpr int SmallestColumns = 80;
constexpr int SmallestRows = 24;

struct TerminalFront {
    bool Started = false;
    bool ScreenUp = false;
    bool ScreenEverUp = false;
    bool Utf8 = false;
    Palette Colours = Palette::Monochrome;
    Capabilities Caps;
    std::chrono::steady_clock::time_point StartTime;
    // Console text written while the screen was never up (shown on the
    // normal screen at exit), and after a Ctrl-Break (the "^C").
    std::string EarlyText;
    std::string BreakText;
    KeyDecoder Keys;
    // What the terminal shows and the bytes on their way to it; its size as
    // last measured is the presenter's.
    Presenter Screen;
    bool ShownBlink = false;
    uint32_t ShownGeneration = 0;
    bool ShownAny = false;
    int ShownModelRows = 0;
    // The terminal is smaller than the reader needs: a notice instead of the
    // screen until it grows again.
    bool TooSmall = false;
    bool NoticeShown = false;
    // The frame wanted, kept from frame to frame: only the rows the model
    // marks as changed are looked at again.
    WantedScreen Wanted;
    // When the terminal was last asked for keys, and the polls in a row that
    // found none while the screen and the output stood still.
    uint32_t LastKeyCheckMs = 0;
    uint32_t PollGeneration = 0;
    uint32_t PollActivity = 0;
    uint32_t FruitlessPolls = 0;
    // The size the session measured at start (0: none), which the first start of the
    // screen takes unless a resize has come since.
    int StartRows = 0;
    int StartColumns = 0;
};

extern TerminalFront Front;
// The line modes the reader started with, given back on every way out.
extern struct termios OriginalModes;
extern bool HaveOriginalModes;

// One line on stderr, under the program's own name (a built reader has its
// own), and exit status 1.
[[noreturn]] void Refuse(const char* format, ...);

// Milliseconds since the session opened.
uint32_t Now();

// Opens the session (FrontStart): the locale's character set, the terminal
// looked up and checked (a terminal the reader cannot run on is refused),
// the signals taken over, the capabilities and key names read, and the PC
// model set up for the terminal's size and colours.
void OpenSession();

// Every key byte as it comes (Ctrl-C and Ctrl-S too), nothing echoed, and
// output bytes sent as they are.
void SetRawModes();

// Sets up the terminal; the first wait calls it, so that a program that ends
// before it ever waits leaves the normal screen untouched.
void StartScreen();

// After a SIGWINCH: the new size, and nothing shown is known any more.
void TakeResize();

// While the too-small notice stands nothing of the reader can be seen, so no
// key may act on it unseen: only Esc reaches it (Ctrl-L and Ctrl-Z are the
// front's own and never get this far); every other key is dropped, with the
// bell, and not kept for later.
void DropKeysWhileHidden();

// Gives the terminal back as it was found (after the bytes still on their
// way): the screen, the cursor, the colours and the line modes.
void RestoreTerminal();

// Nothing shown is known any more; `terminalKnown`: the terminal's pen,
// cursor and scroll region are (only the cells mean something else now).
void ForgetShownScreen(bool terminalKnown = false);

// True when a frame of the model's screen can go out: the screen is up, and
// the terminal (its size taken again after a resize) large enough. While it
// is too small, the notice that says so is shown instead.
bool ScreenTakesFrame();

// The presenter's bytes sent to the terminal; bytes appended to them.
void Flush();
void Emit(const std::string& bytes);
// The bytes that give the terminal back, appended to the presenter's: the
// screen stays up as far as the reader knows.
void EmitRestoreSequence();

}  // namespace terminal
