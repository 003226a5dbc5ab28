// The terminal front: runs the PC model in a terminal described by terminfo
// (ncursesw's terminfo library). It checks at start that the terminal can
// serve, shows the model's screen by sending only what changed since the last
// wait (with the terminal's own scrolling where rows moved, and each colour
// change as one sequence), decodes the terminal's key bytes into the PC
// console's characters, turns SIGINT, SIGTERM and SIGHUP into Ctrl-Break, and
// undoes every change to the terminal on every way out.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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

#include "platform/host/front.h"
#include "platform/host/host.h"
#include "platform/host/pc_model.h"
#include "platform/host/terminal/term_colours.h"
#include "platform/host/terminal/term_glyphs.h"
#include "platform/host/terminal/term_keys.h"
#include "platform/host/terminal/term_scroll.h"
#include "platform/host/terminal/term_sgr.h"
#include "platform/key_codes.h"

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

// A pen: what the terminal draws the next character with. Colours in bits
// 0..3 (foreground) and 4..7 (background), then the flags.
using Pen = uint16_t;
constexpr Pen PenBold = 1 << 8;
constexpr Pen PenUnderline = 1 << 9;
constexpr Pen PenReverse = 1 << 10;
constexpr Pen PenBlink = 1 << 11;
constexpr Pen PenLineDrawing = 1 << 12;  // the terminal's alternate character set
constexpr Pen PenDefaultColours = 1 << 13;
constexpr Pen PenAttributes = PenBold | PenUnderline | PenReverse | PenBlink;
constexpr Pen PlainPen = PenDefaultColours;

// A cell as the terminal shows it: the glyph's code point above its pen.
using Look = uint64_t;
constexpr Look NotShown = ~Look{0};

Look MakeLook(uint32_t glyph, Pen pen) {
    return (Look{glyph} << 16) | pen;
}
Pen PenOf(Look look) {
    return static_cast<Pen>(look & 0xFFFF);
}
uint32_t GlyphOf(Look look) {
    return static_cast<uint32_t>(look >> 16);
}

// The terminal's strings and flags the writer uses; empty where the terminal
// has none.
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

struct TerminalFront {
    bool started = false;
    bool screenUp = false;
    bool screenEverUp = false;
    bool utf8 = false;
    Palette palette = Palette::Monochrome;
    Capabilities caps;
    std::chrono::steady_clock::time_point startTime;
    // Console text written while the screen was never up (shown on the
    // normal screen at exit), and after a Ctrl-Break (the "^C").
    std::string earlyText;
    std::string breakText;
    KeyDecoder keys;
    // The terminal's size as last measured.
    int termRows = 0;
    int termColumns = 0;
    // What the terminal shows, ScreenColumns looks a row for the rows the
    // model has; NotShown where the content is unknown.
    std::vector<Look> shown;
    bool clearPending = true;
    bool shownBlink = false;
    uint32_t shownGeneration = 0;
    bool shownAny = false;
    int shownCursorVisible = -1;
    // Where the terminal's cursor is (-1: unknown) and its pen (-1: unknown).
    int cursorRow = -1;
    int cursorColumn = -1;
    int pen = -1;
    TermOutput out;
    // The growing pause of a key poll that finds nothing while the screen and
    // the output stand still.
    bool pollSeen = false;
    uint32_t pollGeneration = 0;
    uint32_t pollActivity = 0;
    int pollPauseMs = 0;
};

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
                KeyDecoderAddSequence(front.keys, s, static_cast<uint8_t>(ScanCode::ShiftF1 + i));
            }
        }
    }
    struct Described {
        const char* name;
        uint8_t scanCode;
    };
    static const Described described[] = {
        {"khome", ScanCode::Home},      {"kend", ScanCode::End},
        {"kpp", ScanCode::PgUp},        {"knp", ScanCode::PgDn},
        {"kich1", ScanCode::Ins},       {"kdch1", ScanCode::Del},
        {"kcuu1", ScanCode::Up},        {"kcud1", ScanCode::Down},
        {"kcub1", ScanCode::Left},      {"kcuf1", ScanCode::Right},
        {"kcbt", ScanCode::ShiftTab},   {"kf11", ScanCode::F11},
        {"kf12", ScanCode::F12},        {"kNXT5", ScanCode::CtrlPgDn},
        {"kPRV5", ScanCode::CtrlPgUp},  {"kHOM5", ScanCode::CtrlHome},
        {"kEND5", ScanCode::CtrlEnd},   {"kLFT5", ScanCode::CtrlLeft},
        {"kRIT5", ScanCode::CtrlRight}, {"kUP5", ScanCode::CtrlUp},
        {"kDN5", ScanCode::CtrlDown},   {"kNXT3", ScanCode::AltPgDn},
        {"kPRV3", ScanCode::AltPgUp},   {"kHOM3", ScanCode::AltHome},
        {"kEND3", ScanCode::AltEnd},    {"kUP3", ScanCode::AltUp},
        {"kDN3", ScanCode::AltDown},    {"kLFT3", ScanCode::AltLeft},
        {"kRIT3", ScanCode::AltRight},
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
    } functionGroups[] = {
        {1, ScanCode::F1}, {13, ScanCode::ShiftF1}, {25, ScanCode::CtrlF1}, {49, ScanCode::AltF1}};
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

// A terminfo string without its padding ($<..>): the terminals this runs on
// keep up without pad characters.
std::string WithoutPadding(const char* s) {
    std::string result;
    for (; s != nullptr && *s != 0; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end == nullptr) {
                break;
            }
            s = end;
            continue;
        }
        result.push_back(*s);
    }
    return result;
}

std::string Capability(const char* name) {
    return WithoutPadding(TerminfoString(name));
}

bool Flag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

// A parameterised string with its parameters filled in; empty without one.
std::string Filled(const std::string& capability, long a, long b = 0) {
    if (capability.empty()) {
        return std::string();
    }
    return WithoutPadding(tiparm(capability.c_str(), a, b));
}

void ReadCapabilities() {
    Capabilities& c = front.caps;
    c.Cup = Capability("cup");
    c.Hpa = Capability("hpa");
    c.Vpa = Capability("vpa");
    c.Home = Capability("home");
    c.Clear = Capability("clear");
    c.Cr = Capability("cr");
    c.Cuf = Capability("cuf");
    c.Cuf1 = Capability("cuf1");
    c.Cub1 = Capability("cub1");
    c.Csr = Capability("csr");
    c.Ind = Capability("ind");
    c.Indn = Capability("indn");
    c.Ri = Capability("ri");
    c.Rin = Capability("rin");
    c.Il = Capability("il");
    c.Il1 = Capability("il1");
    c.Dl = Capability("dl");
    c.Dl1 = Capability("dl1");
    c.El = Capability("el");
    c.Ech = Capability("ech");
    c.Sgr = Capability("sgr");
    c.Sgr0 = Capability("sgr0");
    c.Bold = Capability("bold");
    c.Smul = Capability("smul");
    c.Rev = Capability("rev");
    c.Blink = Capability("blink");
    c.Setaf = Capability("setaf");
    c.Setab = Capability("setab");
    c.Op = Capability("op");
    c.Smacs = Capability("smacs");
    c.Rmacs = Capability("rmacs");
    c.Civis = Capability("civis");
    c.Cnorm = Capability("cnorm");
    c.Smcup = Capability("smcup");
    c.Rmcup = Capability("rmcup");
    c.Rmkx = Capability("rmkx");
    c.Bel = Capability("bel");
    c.BackColourErase = Flag("bce");
    c.AutoMargin = Flag("am");
    c.NewlineGlitch = Flag("xenl");
    c.MovesWithAttributes = Flag("msgr");
    c.AnsiCursor = Filled(c.Cup, 4, 0) == "\x1b[5;1H" && Filled(c.Cup, 0, 0) == "\x1b[1;1H";
    // A line feed moves the cursor down (the output is sent raw) where the
    // terminal's own scroll-up string is one.
    c.LineFeedMovesDown = c.Ind == "\n";
    std::string pairs = Capability("acsc");
    if (!c.Smacs.empty() && !c.Rmacs.empty()) {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            unsigned char from = static_cast<unsigned char>(pairs[i]);
            if (from < 128) {
                c.LineDrawing[from] = pairs[i + 1];
            }
        }
    }
}

// The bytes that give the terminal back: attributes and colours off, the
// whole screen as scroll region, the cursor at the bottom left and visible,
// the normal screen. Also kept ready for the signal handlers.
std::string RestoreSequence() {
    const Capabilities& c = front.caps;
    std::string s = c.Sgr0;
    if (front.palette != Palette::Monochrome) {
        s += c.Op;
    }
    if (front.termRows > 0) {
        s += Filled(c.Csr, 0, front.termRows - 1);
        s += Filled(c.Cup, front.termRows - 1, 0);
    }
    s += c.Cnorm;
    s += c.Rmcup;
    return s;
}

void KeepRestoreBytes() {
    std::string s = RestoreSequence();
    size_t length = s.size() < sizeof restoreBytes ? s.size() : sizeof restoreBytes;
    screenIsUp = 0;
    std::memcpy(restoreBytes, s.data(), length);
    restoreLength = length;
    screenIsUp = front.screenUp ? 1 : 0;
}

void WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            struct pollfd writable = {STDOUT_FILENO, POLLOUT, 0};
            poll(&writable, 1, 100);
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void Flush() {
    WriteAll(front.out.Bytes);
    TermOutputClear(front.out);
}

void Emit(const std::string& bytes) {
    TermOutputAppend(front.out, bytes);
}

void TerminalSize(int& rows, int& width);

void RestoreTerminal() {
    if (!front.screenUp) {
        return;
    }
    front.screenUp = false;
    screenIsUp = 0;
    Flush();
    WriteAll(RestoreSequence());
    if (haveOriginalModes) {
        tcsetattr(STDIN_FILENO, TCSANOW, &originalModes);
    }
}

void RestoreAtExit() {
    RestoreTerminal();
}

void ForgetShownScreen() {
    front.shown.assign(static_cast<size_t>(PcModelRows()) * ScreenColumns, NotShown);
    front.shownAny = false;
    front.shownCursorVisible = -1;
    front.cursorRow = -1;
    front.cursorColumn = -1;
    front.pen = -1;
    front.clearPending = true;
}

// Sets up the terminal; the first wait calls it, so that a program that ends
// before it ever waits leaves the normal screen untouched.
void StartScreen() {
    if (front.screenUp) {
        return;
    }
    if (haveOriginalModes) {
        // Every key byte as it comes (Ctrl-C and Ctrl-S too), nothing echoed,
        // and output bytes sent as they are.
        struct termios modes = originalModes;
        modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                ICRNL | IXON);
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    front.screenUp = true;
    front.screenEverUp = true;
    int rows = 0;
    int width = 0;
    TerminalSize(rows, width);
    front.termRows = rows;
    front.termColumns = width;
    Emit(front.caps.Smcup);
    Emit(front.caps.Rmkx);  // the key decoder knows the cursor keys' normal form
    KeepRestoreBytes();
    resizePending = 0;
    ForgetShownScreen();
}

// Outside a UTF-8 locale, the terminal's line-drawing set gives box drawing,
// shades, arrows and a few signs (double lines as single ones); 0 where the
// plain ASCII stand-in serves.
char LineDrawingGlyph(uint8_t c) {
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
            return front.caps.LineDrawing[static_cast<unsigned char>(lineDrawing[i])];
        }
    }
    return 0;
}

// How a model cell looks on this terminal.
Look LookOf(uint16_t cell, bool blink) {
    uint8_t character = static_cast<uint8_t>(cell & 0xFF);
    uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    bool monochrome = front.palette == Palette::Monochrome;
    TermStyle style =
        monochrome ? MonochromeStyle(attribute, blink)
                   : ColourStyle(attribute, front.palette == Palette::SixteenColours ? 16 : 8);
    Pen pen = monochrome
                  ? PlainPen
                  : static_cast<Pen>((style.Foreground & 0x0F) | ((style.Background & 0x0F) << 4));
    pen |= style.Bold ? PenBold : 0;
    pen |= style.Underline ? PenUnderline : 0;
    pen |= style.Reverse ? PenReverse : 0;
    pen |= style.Blink ? PenBlink : 0;
    uint32_t glyph = ' ';
    if (!style.Invisible) {
        glyph = static_cast<uint32_t>(Cp437ToAscii(character));
        if (front.utf8) {
            uint32_t wide = Cp437ToUnicode(character);
            if (wcwidth(static_cast<wchar_t>(wide)) == 1) {
                glyph = wide;
            }
        } else if (char line = LineDrawingGlyph(character)) {
            glyph = static_cast<unsigned char>(line);
            pen |= PenLineDrawing;
        }
    }
    return MakeLook(glyph, pen);
}

// What an erase (el, clear, a scroll's new rows) leaves when done with `pen`:
// blanks in its colours where the terminal erases in the background colour,
// else blanks in the terminal's own colours. Attributes never carry over.
Pen ErasePen(Pen pen) {
    if (!front.caps.BackColourErase || (pen & PenDefaultColours) != 0) {
        return PlainPen;
    }
    return static_cast<Pen>(pen & 0xFF);
}

// True when erasing leaves exactly `look`.
bool Erasable(Look look) {
    return GlyphOf(look) == ' ' && (PenOf(look) & (PenAttributes | PenLineDrawing)) == 0 &&
           ErasePen(PenOf(look)) == PenOf(look);
}

// The bytes that change the terminal's pen from `from` (-1: unknown) to `to`.
std::string PenChange(int from, Pen to) {
    const Capabilities& c = front.caps;
    bool colours = (to & PenDefaultColours) == 0;
    Pen toAttributes = to & (PenAttributes | PenLineDrawing);
    Pen old = from < 0 ? PlainPen : static_cast<Pen>(from);
    std::string s;
    // Leaving the line-drawing set alone has a string of its own.
    if (from >= 0 && (old & PenLineDrawing) != 0 && (to & PenLineDrawing) == 0 &&
        !c.Rmacs.empty()) {
        s = c.Rmacs;
        old = static_cast<Pen>(old & ~PenLineDrawing);
    }
    bool reset = from < 0 || (old & ~toAttributes & (PenAttributes | PenLineDrawing)) != 0;
    if (!reset && !colours && (old & PenDefaultColours) == 0 && c.Op.empty()) {
        reset = true;
    }
    Pen have = old;
    if (reset) {
        if (!c.Sgr.empty()) {
            s += WithoutPadding(tiparm(c.Sgr.c_str(), 0L, (to & PenUnderline) ? 1L : 0L,
                                       (to & PenReverse) ? 1L : 0L, (to & PenBlink) ? 1L : 0L, 0L,
                                       (to & PenBold) ? 1L : 0L, 0L, 0L,
                                       (to & PenLineDrawing) ? 1L : 0L));
            have = toAttributes | PenDefaultColours;
        } else {
            s += c.Sgr0;
            have = PenDefaultColours;
        }
    }
    Pen missing = toAttributes & ~have;
    if (missing & PenBold) {
        s += c.Bold;
    }
    if (missing & PenUnderline) {
        s += c.Smul;
    }
    if (missing & PenReverse) {
        s += c.Rev;
    }
    if (missing & PenBlink) {
        s += c.Blink;
    }
    if (missing & PenLineDrawing) {
        s += c.Smacs;
    }
    if (!colours) {
        if ((have & PenDefaultColours) == 0) {
            s += c.Op;
        }
        return s;
    }
    bool known = (have & PenDefaultColours) == 0;
    if (!known || (have & 0x0F) != (to & 0x0F)) {
        s += Filled(c.Setaf, to & 0x0F);
    }
    if (!known || (have & 0xF0) != (to & 0xF0)) {
        s += Filled(c.Setab, (to >> 4) & 0x0F);
    }
    return s;
}

void SetPen(Pen pen) {
    if (front.pen == pen) {
        return;
    }
    Emit(PenChange(front.pen, pen));
    front.pen = pen;
}

// The horizontal part of a move on one row, from `fromColumn` (-1: unknown);
// false when the terminal has no way to make it.
bool ColumnMove(int fromColumn, int column, std::string& move) {
    const Capabilities& c = front.caps;
    move.clear();
    if (fromColumn == column) {
        return true;
    }
    std::string best = Filled(c.Hpa, column);
    auto consider = [&best](const std::string& candidate) {
        if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
            best = candidate;
        }
    };
    if (column == 0) {
        consider(c.Cr);
    }
    if (fromColumn >= 0 && column > fromColumn) {
        consider(column == fromColumn + 1 ? c.Cuf1 : Filled(c.Cuf, column - fromColumn));
    }
    if (fromColumn >= 0 && column < fromColumn && fromColumn - column <= 4 && !c.Cub1.empty()) {
        std::string back;
        for (int i = column; i < fromColumn; ++i) {
            back += c.Cub1;
        }
        consider(back);
    }
    move = best;
    return !best.empty();
}

// The cheapest bytes that take the cursor from (fromRow, fromColumn) (-1:
// unknown) to (row, column), within a scroll region of the whole screen.
std::string CursorMove(int fromRow, int fromColumn, int row, int column) {
    const Capabilities& c = front.caps;
    if (fromRow == row && fromColumn == column) {
        return std::string();
    }
    std::string best = Filled(c.Cup, row, column);
    // "ESC [ row ; 1 H" is "ESC [ row H" on a terminal of the ANSI kind.
    if (c.AnsiCursor && column == 0) {
        best = row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row + 1) + "H";
    }
    std::string horizontal;
    bool sideways = ColumnMove(fromColumn, column, horizontal);
    auto consider = [&best, sideways, &horizontal](const std::string& vertical) {
        if (sideways && vertical.size() + horizontal.size() < best.size()) {
            best = vertical + horizontal;
        }
    };
    if (fromRow == row) {
        consider(std::string());
    } else if (fromRow >= 0) {
        // Line feeds move down without scrolling here, since the cursor
        // stays above the bottom row; they keep the column.
        if (row > fromRow && row - fromRow <= 4 && c.LineFeedMovesDown) {
            std::string down;
            for (int i = fromRow; i < row; ++i) {
                down += c.Ind;
            }
            consider(down);
            if (column == 0 && !c.Cr.empty() && c.Cr.size() + down.size() < best.size()) {
                best = c.Cr + down;
            }
        }
        if (!c.Vpa.empty()) {
            consider(Filled(c.Vpa, row));
        }
    }
    return best;
}

void MoveCursor(int row, int column) {
    if (front.cursorRow == row && front.cursorColumn == column) {
        return;
    }
    if (!front.caps.MovesWithAttributes && front.pen >= 0 &&
        (front.pen & (PenAttributes | PenLineDrawing)) != 0) {
        Emit(front.caps.Sgr0);
        front.pen = PlainPen;
    }
    Emit(CursorMove(front.cursorRow, front.cursorColumn, row, column));
    front.cursorRow = row;
    front.cursorColumn = column;
}

// Sends one glyph at the cursor.
void EmitGlyph(uint32_t glyph) {
    char bytes[4];
    size_t length = 0;
    if (glyph < 0x80) {
        bytes[length++] = static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (glyph >> 6));
        bytes[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xE0 | (glyph >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (glyph & 0x3F));
    }
    TermOutputText(front.out, bytes, length);
}

size_t GlyphBytes(uint32_t glyph) {
    return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : 3;
}

// Where the terminal writes no character: the bottom right cell of a
// terminal that would scroll after it.
bool Unwritable(int row, int column) {
    const Capabilities& c = front.caps;
    return row == front.termRows - 1 && column == front.termColumns - 1 && c.AutoMargin &&
           !c.NewlineGlitch;
}

// Takes the cursor to `column` of `row`; on the same row, rewriting the few
// cells in between in the pen already set can be cheaper than a move.
void MoveAlongRow(int row, int column, const Look* wanted) {
    int from = front.cursorColumn;
    if (front.cursorRow == row && from >= 0 && from < column && front.pen >= 0) {
        size_t bridge = 0;
        bool samePen = true;
        for (int b = from; b < column && samePen; ++b) {
            samePen = PenOf(wanted[b]) == front.pen;
            bridge += GlyphBytes(GlyphOf(wanted[b]));
        }
        if (samePen && bridge <= CursorMove(row, from, row, column).size()) {
            for (int b = from; b < column; ++b) {
                EmitGlyph(GlyphOf(wanted[b]));
            }
            front.cursorColumn = column;
            return;
        }
    }
    MoveCursor(row, column);
}

// Sends the cells of one row that differ from what the terminal shows; only
// those drawn in `onlyPen` unless that is -1.
void PresentRow(int row, int width, const Look* wanted, int onlyPen = -1) {
    Look* shown = &front.shown[static_cast<size_t>(row) * ScreenColumns];
    int first = 0;
    while (first < width && shown[first] == wanted[first]) {
        ++first;
    }
    if (first == width) {
        return;
    }
    // A run of erasable blanks in one pen that ends the row: one el when
    // enough of it changed.
    int tail = width;
    if (!front.caps.El.empty() && Erasable(wanted[width - 1])) {
        tail = width - 1;
        while (tail > 0 && wanted[tail - 1] == wanted[width - 1]) {
            --tail;
        }
        int changed = 0;
        for (int c = tail; c < width; ++c) {
            changed += shown[c] != wanted[c] ? 1 : 0;
        }
        if (changed < 4) {
            tail = width;
        }
    }
    for (int c = first; c < tail; ++c) {
        if (shown[c] == wanted[c] || Unwritable(row, c) ||
            (onlyPen >= 0 && PenOf(wanted[c]) != onlyPen)) {
            continue;
        }
        MoveAlongRow(row, c, wanted);
        // A long run of blanks in one pen: erased where it stands, the
        // cursor staying put.
        if (Erasable(wanted[c]) && !front.caps.Ech.empty()) {
            int run = 1;
            while (c + run < tail && wanted[c + run] == wanted[c]) {
                ++run;
            }
            std::string erase = Filled(front.caps.Ech, run);
            if (run >= 8 && erase.size() + 5 < static_cast<size_t>(run)) {
                SetPen(PenOf(wanted[c]));
                Emit(erase);
                for (int e = c; e < c + run; ++e) {
                    shown[e] = wanted[e];
                }
                c += run - 1;
                continue;
            }
        }
        SetPen(PenOf(wanted[c]));
        EmitGlyph(GlyphOf(wanted[c]));
        shown[c] = wanted[c];
        // At the last column the cursor waits to wrap: where it stands next
        // depends on the terminal, so the next move is absolute.
        front.cursorColumn = c + 1 < front.termColumns ? c + 1 : -1;
        if (front.cursorColumn < 0 && !(front.caps.NewlineGlitch || !front.caps.AutoMargin)) {
            front.cursorRow = -1;
        }
    }
    if (tail < width && (onlyPen < 0 || PenOf(wanted[tail]) == onlyPen)) {
        MoveAlongRow(row, tail, wanted);
        SetPen(PenOf(wanted[tail]));
        Emit(front.caps.El);
        for (int c = tail; c < width; ++c) {
            shown[c] = wanted[c];
        }
        // el erases to the terminal's right margin; cells past the model's
        // width are not shown anyway.
    }
}

// True when every cell of the row that changed is drawn in `pen` (and one did).
bool RowInPen(int row, int width, const Look* wanted, Pen pen) {
    const Look* shown = &front.shown[static_cast<size_t>(row) * ScreenColumns];
    bool any = false;
    for (int c = 0; c < width; ++c) {
        if (shown[c] != wanted[c]) {
            if (PenOf(wanted[c]) != pen) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

uint64_t RowKey(const Look* row, int width) {
    uint64_t key = 1469598103934665603ull;
    for (int c = 0; c < width; ++c) {
        key = (key ^ row[c]) * 1099511628211ull;
    }
    return key;
}

// The pen the most cells of `wanted` could be erased to, for a clear.
Pen DominantErasePen(const std::vector<Look>& wanted, int rows, int width) {
    Pen best = PlainPen;
    int bestCount = 0;
    std::vector<int> counts(256, 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            Look look = wanted[static_cast<size_t>(r) * ScreenColumns + c];
            if (Erasable(look) && (PenOf(look) & PenDefaultColours) == 0) {
                int& count = counts[PenOf(look) & 0xFF];
                if (++count > bestCount) {
                    bestCount = count;
                    best = PenOf(look);
                }
            }
        }
    }
    return best;
}

// What the writer knows of the terminal, to try two ways of sending the
// same changes and keep the shorter.
struct WriterState {
    std::vector<Look> shown;
    int cursorRow;
    int cursorColumn;
    int pen;
    TermOutput out;
};

WriterState SaveWriter() {
    return WriterState{front.shown, front.cursorRow, front.cursorColumn, front.pen, front.out};
}

void RestoreWriter(const WriterState& state) {
    front.shown = state.shown;
    front.cursorRow = state.cursorRow;
    front.cursorColumn = state.cursorColumn;
    front.pen = state.pen;
    front.out = state.out;
}

// Sends the rows not `done`, row after row or pen after pen (all cells of
// the pen set, then of the next pen, ...), whichever takes fewer bytes: a
// box with a shadow changes pens twice a row, a page of text seldom.
void PresentRemainingRows(const std::vector<Look>& wanted, int rows, int width,
                          const std::vector<bool>& done) {
    auto rowOf = [&wanted](int r) { return &wanted[static_cast<size_t>(r) * ScreenColumns]; };
    // The pens of the cells that changed, the one set first: its cells need
    // no change of pen.
    std::vector<Pen> pens;
    for (int r = 0; r < rows; ++r) {
        const Look* shownRow = &front.shown[static_cast<size_t>(r) * ScreenColumns];
        for (int c = 0; c < width && !done[r]; ++c) {
            Pen pen = PenOf(rowOf(r)[c]);
            if (shownRow[c] != rowOf(r)[c] &&
                std::find(pens.begin(), pens.end(), pen) == pens.end()) {
                pens.push_back(pen);
            }
        }
    }
    auto set = std::find(pens.begin(), pens.end(), front.pen);
    if (set != pens.end()) {
        std::rotate(pens.begin(), set, set + 1);
    }
    bool onePen = pens.size() <= 1;
    WriterState before;
    if (!onePen) {
        before = SaveWriter();
    }
    for (int r = 0; r < rows; ++r) {
        if (!done[r]) {
            PresentRow(r, width, rowOf(r));
        }
    }
    if (onePen) {
        return;
    }
    WriterState byRows = SaveWriter();
    RestoreWriter(before);
    for (Pen pen : pens) {
        for (int r = 0; r < rows; ++r) {
            if (!done[r]) {
                PresentRow(r, width, rowOf(r), pen);
            }
        }
    }
    if (byRows.out.Bytes.size() <= front.out.Bytes.size()) {
        RestoreWriter(byRows);
    }
}

// Scrolls rows Top..Bottom of the terminal by plan.Shift (as FindScroll
// tells), with new rows erased in `pen`, by the cheapest means it has: line
// feeds or reverse line feeds for the whole screen, delete and insert line,
// or a scroll region.
bool ScrollTerminal(const ScrollPlan& plan, Pen pen) {
    const Capabilities& c = front.caps;
    int n = plan.Shift > 0 ? plan.Shift : -plan.Shift;
    bool up = plan.Shift > 0;
    bool wholeScreen = plan.Top == 0 && plan.Bottom == front.termRows - 1;
    auto repeated = [n](const std::string& one, const std::string& many) {
        std::string s = Filled(many, n);
        if (!one.empty() && (s.empty() || one.size() * static_cast<size_t>(n) <= s.size())) {
            s.clear();
            for (int i = 0; i < n; ++i) {
                s += one;
            }
        }
        return s;
    };
    std::string feed = up ? repeated(c.Ind, c.Indn) : repeated(c.Ri, c.Rin);
    std::string best;
    int endRow = -1;
    int endColumn = -1;
    // Line feeds at the bottom (or reverse ones at the top) of a region.
    if (!feed.empty()) {
        int at = up ? plan.Bottom : plan.Top;
        if (wholeScreen) {
            best = CursorMove(front.cursorRow, front.cursorColumn, at, 0) + feed;
            endRow = at;
            endColumn = 0;
        } else if (!c.Csr.empty()) {
            // Setting a region homes the cursor.
            best = Filled(c.Csr, plan.Top, plan.Bottom) + CursorMove(-1, -1, at, 0) + feed +
                   Filled(c.Csr, 0, front.termRows - 1);
        }
    }
    // Delete lines where rows leave, insert lines where they come in.
    std::string deleted = repeated(c.Dl1, c.Dl);
    std::string inserted = repeated(c.Il1, c.Il);
    if (!deleted.empty() && !inserted.empty()) {
        int deleteAt = up ? plan.Top : plan.Bottom - n + 1;
        int insertAt = up ? plan.Bottom - n + 1 : plan.Top;
        bool needDelete = up || plan.Bottom < front.termRows - 1;
        bool needInsert = !up || plan.Bottom < front.termRows - 1;
        std::string s;
        int row = front.cursorRow;
        int column = front.cursorColumn;
        if (needDelete) {
            s += CursorMove(row, column, deleteAt, 0) + deleted;
            row = deleteAt;
            column = -1;
        }
        if (needInsert) {
            s += CursorMove(row, column, insertAt, 0) + inserted;
            row = insertAt;
        }
        if (best.empty() || s.size() < best.size()) {
            best = s;
            endRow = row;
            endColumn = -1;
        }
    }
    if (best.empty()) {
        return false;
    }
    SetPen(pen);
    Emit(best);
    front.cursorRow = endRow;
    front.cursorColumn = endColumn;
    // The shown rows move with the terminal's.
    Look blank = MakeLook(' ', ErasePen(pen));
    std::vector<Look>& shown = front.shown;
    auto rowAt = [&shown](int r) { return shown.begin() + static_cast<long>(r) * ScreenColumns; };
    if (up) {
        for (int r = plan.Top; r + n <= plan.Bottom; ++r) {
            std::copy(rowAt(r + n), rowAt(r + n + 1), rowAt(r));
        }
        for (int r = plan.Bottom - n + 1; r <= plan.Bottom; ++r) {
            std::fill(rowAt(r), rowAt(r + 1), blank);
        }
    } else {
        for (int r = plan.Bottom; r - n >= plan.Top; --r) {
            std::copy(rowAt(r - n), rowAt(r - n + 1), rowAt(r));
        }
        for (int r = plan.Top; r < plan.Top + n; ++r) {
            std::fill(rowAt(r), rowAt(r + 1), blank);
        }
    }
    return true;
}

// Brings the terminal up to date with the model: only what changed.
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
            front.termRows = rows;
            front.termColumns = width;
        }
        ForgetShownScreen();
        KeepRestoreBytes();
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
    int rows = PcModelRows() < front.termRows ? PcModelRows() : front.termRows;
    int width = ScreenColumns < front.termColumns ? ScreenColumns : front.termColumns;
    std::vector<Look> wanted(static_cast<size_t>(PcModelRows()) * ScreenColumns, NotShown);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            uint16_t cell = PcModelCell(static_cast<uint8_t>(c + 1), static_cast<uint8_t>(r + 1));
            wanted[static_cast<size_t>(r) * ScreenColumns + c] = LookOf(cell, blink);
        }
    }
    int cursorRow = PcModelCursorRow0();
    int cursorColumn = PcModelCursorColumn0();
    bool cursorVisible = PcModelCursorVisible() && cursorRow < rows && cursorColumn < width;
    if (!cursorVisible && front.shownCursorVisible != 0) {
        Emit(front.caps.Civis);
        front.shownCursorVisible = 0;
    }
    bool clear = front.clearPending;
    front.clearPending = false;
    if (clear) {
        // A clear in the pen most blanks have leaves them drawn already.
        Pen pen = DominantErasePen(wanted, rows, width);
        SetPen(pen);
        // A scroll region some program before left behind would confine the
        // line feeds and line moves: the whole screen is the region.
        Emit(Filled(front.caps.Csr, 0, front.termRows - 1));
        // Csr homes the cursor on some terminals and not on others.
        front.cursorRow = -1;
        front.cursorColumn = -1;
        if (!front.caps.Clear.empty()) {
            Emit(front.caps.Clear);
            front.cursorRow = 0;
            front.cursorColumn = 0;
            std::fill(front.shown.begin(), front.shown.end(), MakeLook(' ', ErasePen(pen)));
        }
        // Without a clear every cell is drawn, as nothing shown is known.
    }
    ScrollPlan plan;
    if (!clear && rows >= 2) {
        std::vector<uint64_t> shownKeys(static_cast<size_t>(rows));
        std::vector<uint64_t> wantedKeys(static_cast<size_t>(rows));
        std::vector<int> update(static_cast<size_t>(rows));
        std::vector<int> draw(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const Look* wantedRow = &wanted[static_cast<size_t>(r) * ScreenColumns];
            const Look* shownRow = &front.shown[static_cast<size_t>(r) * ScreenColumns];
            shownKeys[r] = RowKey(shownRow, width);
            wantedKeys[r] = RowKey(wantedRow, width);
            // Rough byte counts: the glyphs, and a cursor move or two.
            int onBlank = 4;
            int inPlace = 0;
            for (int c = 0; c < width; ++c) {
                int bytes = static_cast<int>(GlyphBytes(GlyphOf(wantedRow[c])));
                onBlank += Erasable(wantedRow[c]) ? 0 : bytes;
                inPlace += shownRow[c] != wantedRow[c] ? bytes : 0;
            }
            draw[r] = onBlank;
            update[r] = inPlace == 0 ? 0 : inPlace + 4;
        }
        plan =
            FindScroll(shownKeys.data(), wantedKeys.data(), update.data(), draw.data(), rows, 16);
    }
    // Rows outside the scroll that need nothing but the pen already set go
    // first: the pen changes once less.
    std::vector<bool> done(static_cast<size_t>(rows), false);
    if (front.pen >= 0) {
        for (int r = 0; r < rows; ++r) {
            bool scrolled = plan.Shift != 0 && r >= plan.Top && r <= plan.Bottom;
            const Look* wantedRow = &wanted[static_cast<size_t>(r) * ScreenColumns];
            if (!scrolled && RowInPen(r, width, wantedRow, static_cast<Pen>(front.pen))) {
                PresentRow(r, width, wantedRow);
                done[r] = true;
            }
        }
    }
    if (plan.Shift != 0) {
        int firstNew = plan.Shift > 0 ? plan.Bottom - plan.Shift + 1 : plan.Top;
        Look sample = wanted[static_cast<size_t>(firstNew) * ScreenColumns + width - 1];
        // The new rows come in erased in the pen their blanks want; where
        // they want none (or the pen set erases the same), the pen stays,
        // unless it has attributes: what an erase makes of those differs
        // between terminals.
        Pen pen = Erasable(sample) ? PenOf(sample) : PlainPen;
        bool plainSet = front.pen >= 0 && (front.pen & (PenAttributes | PenLineDrawing)) == 0;
        if (plainSet && (!Erasable(sample) || ErasePen(static_cast<Pen>(front.pen)) == pen)) {
            pen = static_cast<Pen>(front.pen);
        } else if (!Erasable(sample)) {
            // Any pen will do: take one that rows outside the scroll need
            // next, so that they follow without a change.
            for (int r = 0; r < rows && pen == PlainPen; ++r) {
                if (r >= plan.Top && r <= plan.Bottom) {
                    continue;
                }
                const Look* wantedRow = &wanted[static_cast<size_t>(r) * ScreenColumns];
                const Look* shownRow = &front.shown[static_cast<size_t>(r) * ScreenColumns];
                for (int c = 0; c < width; ++c) {
                    if (shownRow[c] != wantedRow[c] &&
                        (PenOf(wantedRow[c]) & (PenAttributes | PenLineDrawing)) == 0) {
                        pen = PenOf(wantedRow[c]);
                        break;
                    }
                }
            }
        }
        ScrollTerminal(plan, pen);
    }
    PresentRemainingRows(wanted, rows, width, done);
    if (cursorVisible) {
        MoveAlongRow(cursorRow, cursorColumn,
                     &wanted[static_cast<size_t>(cursorRow) * ScreenColumns]);
        if (front.shownCursorVisible != 1) {
            Emit(front.caps.Cnorm);
            front.shownCursorVisible = 1;
        }
    }
    Flush();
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
    ReadCapabilities();
    int colours = tigetnum(const_cast<char*>("colors"));
    const char* noColour = std::getenv("NO_COLOR");
    bool colour = colours >= 8 && !front.caps.Setaf.empty() && !front.caps.Setab.empty() &&
                  (noColour == nullptr || *noColour == 0);
    front.palette = !colour         ? Palette::Monochrome
                    : colours >= 16 ? Palette::SixteenColours
                                    : Palette::EightColours;
    KeyDecoderReset(front.keys, front.utf8);
    AddDescribedKeys();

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
        Emit(front.caps.Bel.empty() ? std::string("\a") : front.caps.Bel);
        Flush();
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
