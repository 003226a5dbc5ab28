// The terminal front: runs the PC model in a terminal through ncursesw. It
// checks at start that the terminal can serve, shows the model's screen by
// writing only the cells that changed since the last wait, decodes the
// terminal's key bytes into the PC console's characters, turns SIGINT, SIGTERM
// and SIGHUP into Ctrl-Break, and undoes every change to the terminal on every
// way out.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/front.h"
#include "platform/host.h"
#include "platform/pc_model.h"
#include "platform/term_colours.h"
#include "platform/term_glyphs.h"
#include "platform/term_keys.h"

namespace {

constexpr int ScreenColumns = 80;
constexpr int SmallestColumns = 80;
constexpr int SmallestRows = 24;
// Longest pause of a key poll that keeps answering "no key" while nothing
// else happens.
constexpr int LongestPollPauseMs = 32;
// The value Ctrl-Break leaves for a character read it ends; the console exits
// before anyone sees it.
constexpr uint8_t BreakCharacter = 3;

enum class Palette { Monochrome, EightColours, SixteenColours };

struct TerminalFront {
    bool started = false;
    bool screenUp = false;
    bool screenEverUp = false;
    bool utf8 = false;
    Palette palette = Palette::Monochrome;
    SCREEN* screen = nullptr;
    std::chrono::steady_clock::time_point startTime;
    // Console text written while the screen was never up (shown on the
    // normal screen at exit), and after a Ctrl-Break (the "^C").
    std::string earlyText;
    std::string breakText;
    KeyDecoder keys;
    // What the terminal shows: one model cell per place, NotShown where the
    // terminal's content is unknown.
    std::vector<uint32_t> shown;
    bool shownBlink = false;
    uint32_t shownGeneration = 0;
    bool shownAny = false;
    int shownCursorVisible = -1;
    // Colour pairs, allocated as attributes first appear.
    short pairOf[16][16] = {};
    short nextPair = 1;
    short pairLimit = 0;
    // The growing pause of a key poll that finds nothing while the screen and
    // the output stand still.
    bool pollSeen = false;
    uint32_t pollGeneration = 0;
    uint32_t pollActivity = 0;
    int pollPauseMs = 0;
};

constexpr uint32_t NotShown = 0xFFFFFFFF;

TerminalFront front;

// Shared with the signal handlers: only flags and the self-pipe.
volatile sig_atomic_t breakRequested = 0;
volatile sig_atomic_t breakSignals = 0;
volatile sig_atomic_t resizePending = 0;
volatile sig_atomic_t screenIsUp = 0;
int wakePipe[2] = {-1, -1};
// What a crash handler writes to give the terminal back: attributes off,
// cursor visible, normal screen; and the line modes the program found.
char restoreBytes[256];
size_t restoreLength = 0;
struct termios originalModes;
bool haveOriginalModes = false;

// One line on stderr, under the program's own name (a built reader has its
// own), and exit status 1.
[[noreturn]] void Refuse(const char* format, ...) {
    std::fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}

uint32_t Now() {
    auto elapsed = std::chrono::steady_clock::now() - front.startTime;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void WakeMainLoop() {
    if (wakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
}

// Async-signal-safe: raw writes and tcsetattr only.
void RestoreFromSignal() {
    if (!screenIsUp) {
        return;
    }
    screenIsUp = 0;
    size_t done = 0;
    while (done < restoreLength) {
        ssize_t n = write(STDOUT_FILENO, restoreBytes + done, restoreLength - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (haveOriginalModes) {
        tcsetattr(STDIN_FILENO, TCSANOW, &originalModes);
    }
}

void OnBreakSignal(int) {
    int savedErrno = errno;
    breakRequested = 1;
    // A program that does not come back to a key read or a text output would
    // never see the flag: the third signal ends it at once.
    breakSignals = breakSignals + 1;
    if (breakSignals >= 3) {
        RestoreFromSignal();
        _exit(255);
    }
    WakeMainLoop();
    errno = savedErrno;
}

void OnResize(int) {
    int savedErrno = errno;
    resizePending = 1;
    WakeMainLoop();
    errno = savedErrno;
}

void OnCrash(int signalNumber) {
    RestoreFromSignal();
    // The handler was installed to run once: the default action follows.
    raise(signalNumber);
}

void InstallSignals() {
    if (pipe(wakePipe) == 0) {
        for (int fd : wakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnBreakSignal;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(s, &action, nullptr);
    }
    action.sa_handler = OnResize;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = OnCrash;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) {
        sigaction(s, &action, nullptr);
    }
}

const char* TerminfoString(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return value;
}

// Adds a terminfo string to the crash restore bytes, without its padding.
void AppendRestore(const char* name) {
    const char* s = TerminfoString(name);
    for (; s != nullptr && *s != 0; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            while (*s != 0 && *s != '>') {
                ++s;
            }
            if (*s == 0) {
                break;
            }
            continue;
        }
        if (restoreLength < sizeof restoreBytes) {
            restoreBytes[restoreLength++] = *s;
        }
    }
}

// The keys the terminal's description names, in the decoder's table: they
// cover terminals whose sequences the built-in forms do not know.
void AddDescribedKeys() {
    // The Linux console sends Shift-F1..F10 as its F11..F20 (kf11..kf20), not
    // as the kf13.. of the xterm convention. Added first, these win over the
    // entries below that name the same bytes (its F11 and F12 are Shift-F1
    // and Shift-F2).
    const char* type = std::getenv("TERM");
    if (type != nullptr && std::strncmp(type, "linux", 5) == 0) {
        for (int i = 0; i < 10; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "kf%d", 11 + i);
            if (const char* s = TerminfoString(name)) {
                KeyDecoderAddSequence(front.keys, s, static_cast<uint8_t>(0x54 + i));
            }
        }
    }
    struct Described {
        const char* name;
        uint8_t scanCode;
    };
    static const Described described[] = {
        {"khome", 0x47}, {"kend", 0x4F},  {"kpp", 0x49},   {"knp", 0x51},   {"kich1", 0x52},
        {"kdch1", 0x53}, {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcub1", 0x4B}, {"kcuf1", 0x4D},
        {"kcbt", 0x0F},  {"kf11", 0x85},  {"kf12", 0x86},  {"kNXT5", 0x76}, {"kPRV5", 0x84},
        {"kHOM5", 0x77}, {"kEND5", 0x75}, {"kLFT5", 0x73}, {"kRIT5", 0x74}, {"kUP5", 0x8D},
        {"kDN5", 0x91},  {"kNXT3", 0xA1}, {"kPRV3", 0x99}, {"kHOM3", 0x97}, {"kEND3", 0x9F},
        {"kUP3", 0x98},  {"kDN3", 0xA0},  {"kLFT3", 0x9B}, {"kRIT3", 0x9D},
    };
    for (const Described& d : described) {
        if (const char* s = TerminfoString(d.name)) {
            KeyDecoderAddSequence(front.keys, s, d.scanCode);
        }
    }
    // F1..F10 plain, then with Shift (kf13..), Ctrl (kf25..) and Alt (kf49..)
    // as xterm numbers them. Those come with a modifier parameter (";2");
    // without one, kf13.. are a terminal's own F13.. keys (the linux console's
    // and rxvt's Shift-F3..), which the decoder already knows.
    static const struct {
        int firstNumber;
        uint8_t firstScan;
    } functionGroups[] = {{1, 0x3B}, {13, 0x54}, {25, 0x5E}, {49, 0x68}};
    for (const auto& group : functionGroups) {
        for (int i = 0; i < 10; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "kf%d", group.firstNumber + i);
            const char* s = TerminfoString(name);
            if (s != nullptr && (group.firstNumber == 1 || std::strchr(s, ';') != nullptr)) {
                KeyDecoderAddSequence(front.keys, s, static_cast<uint8_t>(group.firstScan + i));
            }
        }
    }
}

void TerminalSize(int& rows, int& width) {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        width = size.ws_col;
        return;
    }
    rows = tigetnum(const_cast<char*>("lines"));
    width = tigetnum(const_cast<char*>("cols"));
}

void RestoreTerminal() {
    if (!front.screenUp) {
        return;
    }
    front.screenUp = false;
    screenIsUp = 0;
    // endwin leaves the alternate screen, shows the cursor, resets the
    // attributes and gives back the line modes found at start.
    endwin();
}

void RestoreAtExit() {
    RestoreTerminal();
}

void ForgetShownScreen() {
    front.shown.assign(static_cast<size_t>(PcModelRows()) * ScreenColumns, NotShown);
    front.shownAny = false;
    front.shownCursorVisible = -1;
}

// Sets up the ncurses screen; the first wait calls it, so that a program that
// ends before it ever waits leaves the normal screen untouched.
void StartScreen() {
    if (front.screenUp) {
        return;
    }
    front.screen = newterm(nullptr, stdout, stdin);
    if (front.screen == nullptr) {
        Refuse("the terminal \"%s\" cannot be set up", std::getenv("TERM"));
    }
    set_term(front.screen);
    front.screenUp = true;
    front.screenEverUp = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // the key decoder reads the bytes itself
    typeahead(-1);          // finish every update even while keys wait
    idlok(stdscr, TRUE);    // lets ncurses scroll by a scroll region
    scrollok(stdscr, FALSE);
    if (front.palette != Palette::Monochrome) {
        if (has_colors() && start_color() == OK && COLOR_PAIRS > 1) {
            // Every cell names its colours; leaving pair 0 as the terminal's
            // own makes the reset that ends each update cost fewer bytes.
            use_default_colors();
            if (COLORS < 16) {
                front.palette = Palette::EightColours;
            }
            int limit = COLOR_PAIRS - 1;
            front.pairLimit = static_cast<short>(limit > 256 ? 256 : limit);
        } else {
            front.palette = Palette::EightColours;
            front.pairLimit = 0;
        }
    }
    restoreLength = 0;
    AppendRestore("sgr0");
    AppendRestore("op");
    AppendRestore("cnorm");
    AppendRestore("rmcup");
    screenIsUp = 1;
    resizePending = 0;
    ForgetShownScreen();
}

short PairFor(uint8_t foreground, uint8_t background) {
    if (front.pairLimit == 0) {
        return 0;
    }
    short& pair = front.pairOf[foreground][background];
    if (pair != 0) {
        return pair;
    }
    if (front.nextPair > front.pairLimit) {
        // More colour pairs in use than the terminal holds: start over; the
        // cells drawn with the old pairs are drawn again.
        for (auto& row : front.pairOf) {
            for (short& p : row) {
                p = 0;
            }
        }
        front.nextPair = 1;
        ForgetShownScreen();
    }
    pair = front.nextPair++;
    init_pair(pair, foreground, background);
    return pair;
}

// Outside a UTF-8 locale, the terminal's line-drawing set gives box drawing,
// shades, arrows and a few signs (double lines as single ones); nullptr where
// the plain ASCII stand-in serves.
const cchar_t* LineDrawingGlyph(uint8_t c) {
    // Each byte with the VT100 line-drawing character that stands for it.
    static const uint8_t bytes[] =
        "\xB3\xBA\xC4\xCD\xDA\xC9\xD5\xD6\xBF\xBB\xB8\xB7\xC0\xC8\xD4\xD3"
        "\xD9\xBC\xBE\xBD\xC3\xCC\xC6\xC7\xB4\xB9\xB5\xB6\xC2\xCB\xD1\xD2"
        "\xC1\xCA\xCF\xD0\xC5\xCE\xD8\xD7\xB0\xB1\xB2\xDB\x18\x1E\x19\x1F"
        "\x1A\x10\x1B\x11\x04\x9C\xE3\xF1\xF2\xF3\xF8\x07\xF9\xFA";
    static const char lineDrawing[] =
        "xxqqllllkkkkmmmm"
        "jjjjttttuuuuwwww"
        "vvvvnnnnaaa0--.."
        "++,,`}{gzyf~~~";
    static_assert(sizeof bytes == sizeof lineDrawing, "one line-drawing character per byte");
    for (size_t i = 0; i + 1 < sizeof bytes; ++i) {
        if (bytes[i] == c) {
            return NCURSES_WACS(lineDrawing[i]);
        }
    }
    return nullptr;
}

void DrawCell(int row0, int column0, uint16_t cell, bool blink) {
    uint8_t character = static_cast<uint8_t>(cell & 0xFF);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    TermStyle style =
        front.palette == Palette::Monochrome
            ? MonochromeStyle(attribute, blink)
            : ColourStyle(attribute, front.palette == Palette::SixteenColours ? 16 : 8);
    attr_t look = A_NORMAL;
    if (style.Bold) {
        look |= A_BOLD;
    }
    if (style.Underline) {
        look |= A_UNDERLINE;
    }
    if (style.Reverse) {
        look |= A_REVERSE;
    }
    if (style.Blink) {
        look |= A_BLINK;
    }
    short pair = 0;
    if (front.palette != Palette::Monochrome) {
        pair = PairFor(style.Foreground, style.Background);
    }
    wchar_t glyph[2] = {L' ', 0};
    if (!style.Invisible) {
        glyph[0] = static_cast<wchar_t>(Cp437ToAscii(character));
        if (front.utf8) {
            wchar_t wide = static_cast<wchar_t>(Cp437ToUnicode(character));
            if (wcwidth(wide) == 1) {
                glyph[0] = wide;
            }
        } else if (const cchar_t* line = LineDrawingGlyph(character)) {
            wchar_t lineGlyph[CCHARW_MAX + 1] = {};
            attr_t lineLook = 0;
            short linePair = 0;
            if (getcchar(line, lineGlyph, &lineLook, &linePair, nullptr) != ERR) {
                glyph[0] = lineGlyph[0];
                look |= lineLook & A_ALTCHARSET;
            }
        }
    }
    cchar_t shape;
    setcchar(&shape, glyph, look, pair, nullptr);
    // The last cell of the last row reports an error (the cursor cannot move
    // on) but is drawn.
    mvwadd_wch(stdscr, row0, column0, &shape);
}

// Brings the terminal up to date with the model: only cells that changed.
void Present() {
    if (!front.screenUp) {
        return;
    }
    bool resized = resizePending != 0;
    if (resized) {
        resizePending = 0;
        int rows = 0;
        int width = 0;
        TerminalSize(rows, width);
        if (rows > 0 && width > 0) {
            resizeterm(rows, width);
        }
        clearok(curscr, TRUE);
        ForgetShownScreen();
    }
    uint32_t generation = PcModelScreenGeneration();
    if (front.shownAny && generation == front.shownGeneration) {
        return;
    }
    bool blink = PcModelBlinkEnabled();
    if (blink != front.shownBlink) {
        ForgetShownScreen();
        front.shownBlink = blink;
    }
    int rows = PcModelRows() < LINES ? PcModelRows() : LINES;
    int width = ScreenColumns < COLS ? ScreenColumns : COLS;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            uint16_t cell = PcModelCell(static_cast<uint8_t>(c + 1), static_cast<uint8_t>(r + 1));
            uint32_t& known = front.shown[static_cast<size_t>(r) * ScreenColumns + c];
            if (known != cell) {
                DrawCell(r, c, cell, blink);
                known = cell;
            }
        }
    }
    int cursorRow = PcModelCursorRow0();
    int cursorColumn = PcModelCursorColumn0();
    bool cursorVisible = PcModelCursorVisible() && cursorRow < rows && cursorColumn < width;
    if (cursorVisible) {
        wmove(stdscr, cursorRow, cursorColumn);
    }
    // A hidden cursor may stay wherever the last cell left it: no moves sent.
    leaveok(stdscr, cursorVisible ? FALSE : TRUE);
    if ((cursorVisible ? 1 : 0) != front.shownCursorVisible) {
        curs_set(cursorVisible ? 1 : 0);
        front.shownCursorVisible = cursorVisible ? 1 : 0;
    }
    wrefresh(stdscr);
    front.shownGeneration = generation;
    front.shownAny = true;
}

void DrainWakePipe() {
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

// Waits up to `timeoutMs` (negative: as long as it takes) for key bytes or a
// signal, and decodes what came. An incomplete key shortens the wait to its
// escape timeout.
void WaitForInput(int timeoutMs) {
    if (KeyDecoderWaiting(front.keys)) {
        int left = static_cast<int>(KeyDecoderMsUntilTimeout(front.keys, Now()));
        if (timeoutMs < 0 || left < timeoutMs) {
            timeoutMs = left;
        }
    }
    struct pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    int ready = poll(watched, wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0) {
        if (wakePipe[0] >= 0 && watched[1].revents != 0) {
            DrainWakePipe();
        }
        if (watched[0].revents != 0) {
            uint8_t bytes[256];
            ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
            if (got > 0) {
                uint32_t now = Now();
                for (ssize_t i = 0; i < got; ++i) {
                    KeyDecoderFeed(front.keys, bytes[i], now);
                }
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal is gone: nobody is left to press Esc.
                breakRequested = 1;
            }
        }
    }
    KeyDecoderTick(front.keys, Now());
}

}  // namespace

void FrontStart() {
    if (front.started) {
        return;
    }
    front.started = true;
    front.startTime = std::chrono::steady_clock::now();
    std::setlocale(LC_ALL, "");
    front.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!isatty(STDIN_FILENO)) {
        Refuse("standard input is not a terminal");
    }
    if (!isatty(STDOUT_FILENO)) {
        Refuse("standard output is not a terminal");
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == 0) {
        Refuse("TERM is not set, so the terminal type is unknown");
    }
    if (std::strcmp(type, "dumb") == 0) {
        Refuse("the terminal type \"dumb\" cannot place the cursor");
    }
    use_extended_names(TRUE);  // for the kNXT5 family of key names
    int status = 0;
    if (setupterm(type, STDOUT_FILENO, &status) != OK) {
        if (status == 0) {
            Refuse("the terminal type \"%s\" is not in the terminfo database", type);
        }
        Refuse("no terminfo database found for the terminal type \"%s\"", type);
    }
    if (TerminfoString("cup") == nullptr) {
        Refuse("the terminal type \"%s\" cannot place the cursor (no cup)", type);
    }
    int rows = 0;
    int width = 0;
    TerminalSize(rows, width);
    if (rows < SmallestRows || width < SmallestColumns) {
        Refuse("the terminal is %d x %d; the reader needs at least %d x %d", width, rows,
               SmallestColumns, SmallestRows);
    }
    int colours = tigetnum(const_cast<char*>("colors"));
    const char* noColour = std::getenv("NO_COLOR");
    bool colour = colours >= 8 && (noColour == nullptr || *noColour == 0);
    front.palette = !colour         ? Palette::Monochrome
                    : colours >= 16 ? Palette::SixteenColours
                                    : Palette::EightColours;
    KeyDecoderReset(front.keys, front.utf8);
    AddDescribedKeys();
    del_curterm(cur_term);  // newterm reads the description again

    if (tcgetattr(STDIN_FILENO, &originalModes) == 0) {
        haveOriginalModes = true;
    }
    InstallSignals();
    std::atexit(RestoreAtExit);
    uint8_t screenRows = static_cast<uint8_t>(rows > 255 ? 255 : rows);
    PcModelReset(colour ? AdapterKind::Vga : AdapterKind::Monochrome, screenRows);
}

bool FrontKeyAvailable() {
    StartScreen();
    Present();
    WaitForInput(0);
    if (KeyDecoderHasOutput(front.keys)) {
        front.pollSeen = false;
        return true;
    }
    // A poll loop that finds nothing while neither the screen nor the output
    // moves is waiting for a person: pause a little longer each time.
    uint32_t generation = PcModelScreenGeneration();
    uint32_t activity = OutputActivityCount();
    if (front.pollSeen && generation == front.pollGeneration && activity == front.pollActivity) {
        front.pollPauseMs = front.pollPauseMs == 0 ? 1 : front.pollPauseMs * 2;
        if (front.pollPauseMs > LongestPollPauseMs) {
            front.pollPauseMs = LongestPollPauseMs;
        }
        if (!breakRequested) {
            WaitForInput(front.pollPauseMs);
        }
    } else {
        front.pollPauseMs = 0;
    }
    front.pollSeen = true;
    front.pollGeneration = generation;
    front.pollActivity = activity;
    if (KeyDecoderHasOutput(front.keys)) {
        front.pollSeen = false;
        return true;
    }
    return false;
}

uint8_t FrontReadCharacter() {
    StartScreen();
    for (;;) {
        if (KeyDecoderHasOutput(front.keys)) {
            front.pollSeen = false;
            return KeyDecoderTake(front.keys);
        }
        if (breakRequested) {
            return BreakCharacter;
        }
        Present();
        WaitForInput(-1);
    }
}

void FrontIdle() {
    StartScreen();
    Present();
    if (!KeyDecoderHasOutput(front.keys) && !breakRequested) {
        WaitForInput(-1);
    }
}

void FrontDelay(uint16_t milliseconds) {
    StartScreen();
    uint32_t start = Now();
    for (;;) {
        Present();
        uint32_t waited = Now() - start;
        if (waited >= milliseconds || breakRequested) {
            return;
        }
        WaitForInput(static_cast<int>(milliseconds - waited));
    }
}

uint32_t FrontMilliseconds() {
    return front.started ? Now() : 0;
}

void FrontBell() {
    // Before the screen is up the bell character travels with the console
    // text to the normal screen.
    if (front.screenUp) {
        beep();
    }
}

void FrontConsoleText(const char* chars, uint16_t length) {
    if (!front.screenEverUp) {
        front.earlyText.append(chars, length);
    } else if (breakRequested) {
        front.breakText.append(chars, length);
    }
}

bool FrontBreakRequested() {
    return breakRequested != 0;
}

void FrontExit(uint8_t code) {
    // The last screen the program made is shown before the terminal is given
    // back: where the terminal has no alternate screen, it stays in view.
    Present();
    RestoreTerminal();
    const std::string& text = front.screenEverUp ? front.breakText : front.earlyText;
    if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
    std::exit(code);
}
