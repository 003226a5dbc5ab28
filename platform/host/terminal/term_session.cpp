// The terminal session: start, raw mode, the screen set up and given back.
#include "platform/host/terminal/term_session.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/front.h"
#include "platform/host/pc_model.h"
#include "platform/host/terminal/term_key_names.h"
#include "platform/host/terminal/term_params.h"
#include "platform/host/terminal/term_signals.h"

namespace terminal {

TerminalFront Front;
struct termios OriginalModes;
bool HaveOriginalModes = false;

namespace {

// The look of each cell value, 0 until first needed (WantedScreen). Static
// storage: the pages of attributes never used are never touched.
Look LookOfCell[CellValues];

}  // namespace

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
    auto elapsed = std::chrono::steady_clock::now() - Front.StartTime;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

namespace {

const char* TerminfoString(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return value;
}

bool TerminfoFlag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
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

// The bytes that give the terminal back: attributes and colours off, the
// whole screen as scroll region, the cursor visible (at the bottom left
// unless the program showed it somewhere), the normal screen. Also kept
// ready for the signal handlers, which know nothing of the terminal's
// state; the normal way out (`known`) leaves out what the terminal already
// has: the pen when it is plain, the colours an ANSI attribute reset resets
// anyway, the scroll region unless a scroll kept one set, the cursor when
// visible, and the cursor's place on an alternate screen about to be left.
std::string RestoreSequence(bool known) {
    const Capabilities& c = Front.Caps;
    const Presenter& p = Front.Screen;
    int termRows = p.TermRows;
    std::string s;
    if (!known || p.CurrentPen != PlainPen) {
        s += c.Sgr0;
        // An SGR 0 anywhere in sgr0 (`\e[m`, `\e[0m`, `\e[0;10m`) resets
        // the colours too.
        bool ansiReset = c.Sgr0.find("\x1b[m") != std::string::npos ||
                         c.Sgr0.find("\x1b[0m") != std::string::npos ||
                         c.Sgr0.find("\x1b[0;") != std::string::npos;
        if (Front.Colours != Palette::Monochrome && (!known || !ansiReset)) {
            s += c.Op;
        }
    }
    if (termRows > 0) {
        if (!known || ScrollRegionMayBeSet(p)) {
            s += Filled(c.Csr, 0, termRows - 1);
        }
        // A cursor the program shows stays where it put it (after the
        // shut-down: home on the cleared screen); a hidden one comes back at
        // the bottom left, below what stays in view.
        if (!known || (c.Rmcup.empty() && p.ShownCursorVisible != 1)) {
            s += Filled(c.Cup, termRows - 1, 0);
        }
    }
    if (!known || p.ShownCursorVisible != 1) {
        s += c.Cnorm;
    }
    s += c.Rmcup;
    return s;
}

void KeepRestoreBytes() {
    std::string s = RestoreSequence(false);
    KeepRestoreBytesForSignals(s.data(), s.size(), Front.ScreenUp);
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

void RestoreAtExit() {
    RestoreTerminal();
}

// The terminal's size as measured. One large enough gives the model its rows
// (the reader takes them on when it is back at its page); a smaller one gets
// the notice until it grows.
void TakeTerminalSize(int rows, int width) {
    if (rows <= 0 || width <= 0) {
        return;
    }
    Front.Screen.TermRows = rows;
    Front.Screen.TermColumns = width;
    Front.TooSmall = rows < SmallestRows || width < SmallestColumns;
    if (!Front.TooSmall) {
        PcModelSetDisplayRows(static_cast<uint8_t>(rows > MaxScreenRows ? MaxScreenRows : rows));
    }
}

void MeasureTerminal() {
    int rows = 0;
    int width = 0;
    TerminalSize(rows, width);
    TakeTerminalSize(rows, width);
}

// Looks the terminal type up in terminfo; refuses (exit status 1) a terminal
// the reader cannot run on. Reading the line modes the reader starts with
// (to give them back at the end) is what tells that standard input is a
// terminal, as isatty would ask.
void SetUpTerminfo() {
    if (tcgetattr(STDIN_FILENO, &OriginalModes) != 0) {
        Refuse("standard input is not a terminal");
    }
    HaveOriginalModes = true;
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
}

// One line at the top of an otherwise empty terminal, cut to its width.
void ShowTooSmallNotice() {
    const Capabilities& c = Front.Caps;
    char text[96];
    int length = std::snprintf(
        text, sizeof text, "The reader needs %d x %d; this terminal is %d x %d", SmallestColumns,
        SmallestRows, Front.Screen.TermColumns, Front.Screen.TermRows);
    if (length > Front.Screen.TermColumns) {
        length = Front.Screen.TermColumns;
    }
    Emit(c.Sgr0);
    if (Front.Colours != Palette::Monochrome) {
        Emit(c.Op);
    }
    Emit(Filled(c.Csr, 0, Front.Screen.TermRows - 1));
    Emit(c.Clear.empty() ? Filled(c.Cup, 0, 0) : c.Clear);
    Emit(Filled(c.Cup, 0, 0));
    TermOutputText(Front.Screen.Out, text, static_cast<size_t>(length));
    Emit(c.Civis);
    Flush();
    Front.NoticeShown = true;
}

}  // namespace

void Flush() {
    WriteAll(Front.Screen.Out.Bytes);
    TermOutputClear(Front.Screen.Out);
}

void Emit(const std::string& bytes) {
    TermOutputAppend(Front.Screen.Out, bytes);
}

void EmitRestoreSequence() {
    Emit(RestoreSequence(false));
}

void RestoreTerminal() {
    if (!Front.ScreenUp) {
        return;
    }
    Front.ScreenUp = false;
    ScreenIsUp = 0;
    Flush();
    WriteAll(RestoreSequence(true));
    if (HaveOriginalModes) {
        tcsetattr(STDIN_FILENO, TCSANOW, &OriginalModes);
    }
}

void ForgetShownScreen(bool terminalKnown) {
    if (terminalKnown) {
        ForgetShownCells(Front.Screen, PcModelRows());
    } else {
        ForgetShown(Front.Screen, PcModelRows());
    }
    Front.ShownAny = false;
    Front.ShownModelRows = PcModelRows();
    Front.NoticeShown = false;
}

void SetRawModes() {
    if (HaveOriginalModes) {
        struct termios modes = OriginalModes;
        modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                ICRNL | IXON);
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
}

void StartScreen() {
    if (Front.ScreenUp) {
        return;
    }
    SetRawModes();
    Front.ScreenUp = true;
    Front.ScreenEverUp = true;
    if (Front.StartRows > 0 && ResizePending == 0) {
        // SIGWINCH has been watched since the start measured: the size holds.
        TakeTerminalSize(Front.StartRows, Front.StartColumns);
    } else {
        MeasureTerminal();
    }
    Front.StartRows = 0;  // a start after a stop measures afresh
    Emit(Front.Caps.Smcup);
    Emit(Front.Caps.Rmkx);  // the key decoder knows the cursor keys' normal form
    KeepRestoreBytes();
    ResizePending = 0;
    ForgetShownScreen();
}

void TakeResize() {
    ResizePending = 0;
    MeasureTerminal();
    ForgetShownScreen();
    KeepRestoreBytes();
    DropKeysWhileHidden();
}

void DropKeysWhileHidden() {
    if (Front.ScreenUp && Front.TooSmall && KeyDecoderDropAllButEsc(Front.Keys) > 0) {
        FrontBell();
    }
}

bool ScreenTakesFrame() {
    if (!Front.ScreenUp) {
        return false;
    }
    if (ResizePending != 0) {
        TakeResize();
    }
    if (Front.TooSmall) {
        if (!Front.NoticeShown) {
            ShowTooSmallNotice();
        }
        return false;
    }
    return true;
}

void OpenSession() {
    Front.StartTime = std::chrono::steady_clock::now();
    Front.Wanted.LookOfCell = LookOfCell;
    // Only the character set counts: it decides UTF-8 or not, and the glyph
    // widths (wcwidth). The reader formats no numbers, dates or messages
    // through the C library, so the other categories (a file each) stay C.
    std::setlocale(LC_CTYPE, "");
    Front.Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    SetUpTerminfo();
    // The handlers first, so that a resize after the size is measured below
    // is seen.
    InstallSignals();
    int rows = 0;
    int width = 0;
    TerminalSize(rows, width);
    if (rows < SmallestRows || width < SmallestColumns) {
        Refuse("the terminal is %d x %d; the reader needs at least %d x %d", width, rows,
               SmallestColumns, SmallestRows);
    }
    Front.StartRows = rows;
    Front.StartColumns = width;
    Front.Caps = ReadCapabilities(TerminfoString, TerminfoFlag);
    int colours = tigetnum(const_cast<char*>("colors"));
    const char* noColour = std::getenv("NO_COLOR");
    bool colour = colours >= 8 && !Front.Caps.Setaf.empty() && !Front.Caps.Setab.empty() &&
                  (noColour == nullptr || *noColour == 0);
    Front.Colours = !colour         ? Palette::Monochrome
                    : colours >= 16 ? Palette::SixteenColours
                                    : Palette::EightColours;
    KeyDecoderReset(Front.Keys, Front.Utf8);
    KeyDecoderSetEscapeTimeout(Front.Keys, KeyEscapeTimeoutFrom(std::getenv("ESCDELAY")));
    const char* type = std::getenv("TERM");
    AddDescribedKeys(Front.Keys, TerminfoString, std::strncmp(type, "linux", 5) == 0);

    std::atexit(RestoreAtExit);
    uint8_t screenRows = static_cast<uint8_t>(rows > 255 ? 255 : rows);
    PcModelReset(colour ? AdapterKind::Vga : AdapterKind::Monochrome, screenRows);
}

}  // namespace terminal
