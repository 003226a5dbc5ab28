// The terminal front: runs the PC model in a terminal described by terminfo
// (ncursesw's terminfo library). It checks at start that the terminal can
// serve, reads its capabilities and key names once, sets it up at the first
// wait, hands each frame of the model's screen to the presenter and sends the
// bytes it chooses, decodes the terminal's key bytes into the PC console's
// characters, turns SIGINT, SIGTERM and SIGHUP into Ctrl-Break, and undoes
// every change to the terminal on every way out: the end of the program,
// every signal that ends it, and a stop (SIGTSTP), after which it takes the
// terminal again and redraws. It follows the terminal's size (a notice while
// the terminal is too small) and redraws everything on Ctrl-L.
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
#include <string>
#include <vector>

#include "platform/host/front.h"
#include "platform/host/output_activity.h"
#include "platform/host/pc_model.h"
#include "platform/host/terminal/term_capabilities.h"
#include "platform/host/terminal/term_key_names.h"
#include "platform/host/terminal/term_keys.h"
#include "platform/host/terminal/term_params.h"
#include "platform/host/terminal/term_pen.h"
#include "platform/host/terminal/term_present.h"
#include "platform/host/terminal/term_sgr.h"

namespace {

constexpr int ScreenColumns = PresentColumns;
constexpr int SmallestColumns = 80;
constexpr int SmallestRows = 24;
// A key poll asks the terminal at most this often.
constexpr uint32_t KeyCheckIntervalMs = 2;
// Polls in a row that find no key, with nothing else happening, before a
// poll waits for the key (more than any print job makes; see FrontKeyAvailable).
constexpr uint32_t PollsBeforeWaiting = 40000;
// The value Ctrl-Break leaves for a character read it ends; the console exits
// before anyone sees it.
constexpr uint8_t BreakCharacter = 3;
// The key that redraws the terminal; the reader itself never sees it.
constexpr uint8_t RedrawKey = 0x0C;
// Ctrl-Z: the terminal's own suspend key, which the raw terminal no longer
// turns into SIGTSTP; the front does, and the reader never sees it either.
constexpr uint8_t SuspendKey = 0x1A;
// StopPending: a stop sent from outside, or asked for by Ctrl-Z.
constexpr sig_atomic_t StopFromSignal = 1;
constexpr sig_atomic_t StopFromKey = 2;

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
    // The frame wanted, PresentColumns looks a model row, kept from frame to
    // frame: only the rows the model marks as changed are looked at again.
    std::vector<Look> Wanted;
    std::vector<Look> PreviousWanted;  // the frame before, while rows move
    // The cell values whose looks LookOfCell holds, to forget them again.
    std::vector<uint16_t> LooksKnown;
    // When the terminal was last asked for keys, and the polls in a row that
    // found none while the screen and the output stood still.
    uint32_t LastKeyCheckMs = 0;
    uint32_t PollGeneration = 0;
    uint32_t PollActivity = 0;
    uint32_t FruitlessPolls = 0;
    // The size FrontStart measured (0: none), which the first start of the
    // screen takes unless a resize has come since.
    int StartRows = 0;
    int StartColumns = 0;
};

TerminalFront Front;

// The look of each cell value (attribute above character), 0 until first
// needed. Static storage: the pages of attributes never used are never
// touched.
Look LookOfCell[0x10000];

// Shared with the signal handlers: only flags and the self-pipe.
volatile sig_atomic_t BreakRequested = 0;
volatile sig_atomic_t BreakSignals = 0;
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t StopPending = 0;
volatile sig_atomic_t ContinuePending = 0;
volatile sig_atomic_t ScreenIsUp = 0;
int WakePipe[2] = {-1, -1};
// What a crash handler writes to give the terminal back: attributes off,
// cursor visible, normal screen; and the line modes the program found.
char RestoreBytes[256];
size_t RestoreLength = 0;
struct termios OriginalModes;
bool HaveOriginalModes = false;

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
    auto elapsed = std::chrono::steady_clock::now() - Front.StartTime;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void WakeMainLoop() {
    if (WakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(WakePipe[1], &byte, 1);
        (void)ignored;
    }
}

// Async-signal-safe: raw writes and tcsetattr only.
void RestoreFromSignal() {
    if (!ScreenIsUp) {
        return;
    }
    ScreenIsUp = 0;
    size_t done = 0;
    while (done < RestoreLength) {
        ssize_t n = write(STDOUT_FILENO, RestoreBytes + done, RestoreLength - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (HaveOriginalModes) {
        tcsetattr(STDIN_FILENO, TCSANOW, &OriginalModes);
    }
}

void OnBreakSignal(int) {
    int savedErrno = errno;
    BreakRequested = 1;
    // A program that does not come back to a key read or a text output would
    // never see the flag: the third signal ends it at once.
    BreakSignals = BreakSignals + 1;
    if (BreakSignals >= 3) {
        RestoreFromSignal();
        _exit(255);
    }
    WakeMainLoop();
    errno = savedErrno;
}

void OnResize(int) {
    int savedErrno = errno;
    ResizePending = 1;
    WakeMainLoop();
    errno = savedErrno;
}

// A crash, or any other signal whose default action ends the program.
void OnCrash(int signalNumber) {
    RestoreFromSignal();
    // The handler was installed to run once: the default action follows.
    raise(signalNumber);
}

// A stop is taken at the next wait, where no output is half sent: the
// terminal is given back first. Before the screen is up there is nothing to
// give back.
void OnStop(int) {
    int savedErrno = errno;
    if (!ScreenIsUp) {
        kill(getpid(), SIGSTOP);
    } else {
        StopPending = StopFromSignal;
        WakeMainLoop();
    }
    errno = savedErrno;
}

void OnContinue(int) {
    int savedErrno = errno;
    ContinuePending = 1;
    WakeMainLoop();
    errno = savedErrno;
}

// Takes `signalNumber` over unless the reader was started with it ignored:
// one call installs the handler and tells what it replaced, and an ignored
// one goes straight back.
void TakeOverUnlessIgnored(int signalNumber, const struct sigaction& action) {
    struct sigaction replaced {};
    if (sigaction(signalNumber, &action, &replaced) == 0 && replaced.sa_handler == SIG_IGN) {
        sigaction(signalNumber, &replaced, nullptr);
    }
}

// Every signal whose default action ends the process, besides Ctrl-Break's
// and the crashes: each gives the terminal back first. One the reader was
// started with ignored stays ignored. They are all blocked meanwhile, so that
// none arrives while an ignored one has the handler for a moment (putting
// SIG_IGN back drops one that came then, as ignoring it would have).
void InstallEndingSignals(const struct sigaction& action) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const int ending[] = {SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ,
                          SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP, SIGPOLL, SIGSTKFLT, SIGPWR};
    for (int s : ending) {
        TakeOverUnlessIgnored(s, action);
    }
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
        TakeOverUnlessIgnored(s, action);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void InstallStopHandler() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnStop;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

void InstallSignals() {
    if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        WakePipe[0] = WakePipe[1] = -1;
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
    action.sa_handler = OnContinue;
    sigaction(SIGCONT, &action, nullptr);
    InstallStopHandler();
    action.sa_handler = OnCrash;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) {
        sigaction(s, &action, nullptr);
    }
    InstallEndingSignals(action);
}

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
    size_t length = s.size() < sizeof RestoreBytes ? s.size() : sizeof RestoreBytes;
    ScreenIsUp = 0;
    std::memcpy(RestoreBytes, s.data(), length);
    RestoreLength = length;
    ScreenIsUp = Front.ScreenUp ? 1 : 0;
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
    WriteAll(Front.Screen.Out.Bytes);
    TermOutputClear(Front.Screen.Out);
}

void Emit(const std::string& bytes) {
    TermOutputAppend(Front.Screen.Out, bytes);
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

void RestoreAtExit() {
    RestoreTerminal();
}

// Nothing shown is known any more; `terminalKnown`: the terminal's pen,
// cursor and scroll region are (only the cells mean something else now).
void ForgetShownScreen(bool terminalKnown = false) {
    if (terminalKnown) {
        ForgetShownCells(Front.Screen, PcModelRows());
    } else {
        ForgetShown(Front.Screen, PcModelRows());
    }
    Front.ShownAny = false;
    Front.ShownModelRows = PcModelRows();
    Front.NoticeShown = false;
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

// Every key byte as it comes (Ctrl-C and Ctrl-S too), nothing echoed, and
// output bytes sent as they are.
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

// Sets up the terminal; the first wait calls it, so that a program that ends
// before it ever waits leaves the normal screen untouched.
void StartScreen() {
    if (Front.ScreenUp) {
        return;
    }
    SetRawModes();
    Front.ScreenUp = true;
    Front.ScreenEverUp = true;
    if (Front.StartRows > 0 && ResizePending == 0) {
        // SIGWINCH has been watched since FrontStart measured: the size holds.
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

// While the too-small notice stands nothing of the reader can be seen, so no
// key may act on it unseen: only Esc reaches it (Ctrl-L and Ctrl-Z are the
// front's own and never get this far); every other key is dropped, with the
// bell, and not kept for later.
void DropKeysWhileHidden() {
    if (Front.ScreenUp && Front.TooSmall && KeyDecoderDropAllButEsc(Front.Keys) > 0) {
        FrontBell();
    }
}

// After a SIGWINCH: the new size, and nothing shown is known any more.
void TakeResize() {
    ResizePending = 0;
    MeasureTerminal();
    ForgetShownScreen();
    KeepRestoreBytes();
    DropKeysWhileHidden();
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

// The looks of a new blink setting (or of the first frame): every cell
// value is looked up afresh.
void ForgetLooks() {
    for (uint16_t cell : Front.LooksKnown) {
        LookOfCell[cell] = 0;
    }
    Front.LooksKnown.clear();
}

// How a model cell looks; a glyph is never 0, so 0 marks a value not seen yet.
Look CellLook(uint16_t cell, bool blink) {
    Look& look = LookOfCell[cell];
    if (look == 0) {
        Front.LooksKnown.push_back(cell);
        LookSettings settings{&Front.Caps, Front.Colours, Front.Utf8};
        look = LookOf(settings, cell, blink);
    }
    return look;
}

// The rows the console moved take the looks their sources had in the frame
// before. Moves up go from the top down and moves down from the bottom up,
// so that each source is read before it is overwritten, as a scroll of a
// region needs; any other pattern goes through a copy of the frame before.
void TakeMovedRows(uint8_t* movedFrom, int rows) {
    bool up = false;
    bool down = false;
    for (int r = 0; r < rows; ++r) {
        if (movedFrom[r] != NoRowMoved && movedFrom[r] >= rows) {
            movedFrom[r] = NoRowMoved;  // its source was not shown
        }
        up = up || (movedFrom[r] != NoRowMoved && movedFrom[r] > r);
        down = down || (movedFrom[r] != NoRowMoved && movedFrom[r] < r);
    }
    auto row = [](std::vector<Look>& looks, int r) {
        return looks.begin() + static_cast<long>(r) * ScreenColumns;
    };
    if (up && down) {
        Front.PreviousWanted = Front.Wanted;
        for (int r = 0; r < rows; ++r) {
            if (movedFrom[r] != NoRowMoved) {
                auto source = row(Front.PreviousWanted, movedFrom[r]);
                std::copy(source, source + ScreenColumns, row(Front.Wanted, r));
            }
        }
        return;
    }
    for (int i = 0; i < rows; ++i) {
        int r = up ? i : rows - 1 - i;
        if (movedFrom[r] != NoRowMoved && movedFrom[r] != r) {
            auto source = row(Front.Wanted, movedFrom[r]);
            std::copy(source, source + ScreenColumns, row(Front.Wanted, r));
        }
    }
}

// Brings the terminal up to date with the model: only what changed.
// Brings Front.Wanted up to the model's screen: the looks of the rows that
// changed, the rows that moved whole taken along. `changed` and `movedFrom`
// tell the presenter which rows those were.
void TakeWantedRows(int modelRows, int rows, int width, bool blink, bool* changed,
                    uint8_t* movedFrom) {
    PcModelTakeChangedRows(changed, static_cast<uint8_t>(modelRows), movedFrom);
    size_t cells = static_cast<size_t>(modelRows) * ScreenColumns;
    if (!Front.ShownAny || Front.Wanted.size() != cells) {
        // Nothing wanted is known (a first frame, a resize): every row again.
        Front.Wanted.assign(cells, NotShown);
        std::fill(changed, changed + modelRows, true);
        std::fill(movedFrom, movedFrom + modelRows, NoRowMoved);
    }
    TakeMovedRows(movedFrom, rows);
    const uint8_t* ram = PcModelScreenRam();
    const Look* looks = LookOfCell;
    for (int r = 0; r < rows; ++r) {
        if (!changed[r] || movedFrom[r] != NoRowMoved) {
            continue;
        }
        Look* wanted = &Front.Wanted[static_cast<size_t>(r) * ScreenColumns];
        const uint8_t* cell = ram + r * ScreenColumns * 2;
        for (int c = 0; c < width; ++c) {
            uint16_t value = static_cast<uint16_t>(cell[2 * c] | cell[2 * c + 1] << 8);
            Look look = looks[value];
            wanted[c] = look != 0 ? look : CellLook(value, blink);
        }
    }
}

void Present() {
    if (!Front.ScreenUp) {
        return;
    }
    if (ResizePending != 0) {
        TakeResize();
    }
    if (Front.TooSmall) {
        if (!Front.NoticeShown) {
            ShowTooSmallNotice();
        }
        return;
    }
    uint32_t generation = PcModelScreenGeneration();
    if (PcModelRows() != Front.ShownModelRows) {
        ForgetShownScreen();
    }
    if (Front.ShownAny && generation == Front.ShownGeneration) {
        return;
    }
    bool blink = PcModelBlinkEnabled();
    if (blink != Front.ShownBlink) {
        // The same attributes look different now; the terminal itself is
        // as it was.
        ForgetShownScreen(true);
        ForgetLooks();
        Front.ShownBlink = blink;
    }
    int modelRows = PcModelRows();
    int rows = modelRows < Front.Screen.TermRows ? modelRows : Front.Screen.TermRows;
    int width = ScreenColumns < Front.Screen.TermColumns ? ScreenColumns : Front.Screen.TermColumns;
    bool changed[MaxScreenRows];
    uint8_t movedFrom[MaxScreenRows];
    TakeWantedRows(modelRows, rows, width, blink, changed, movedFrom);
    Frame frame{Front.Wanted.data(),    rows,    width,    false, PcModelCursorRow0(),
                PcModelCursorColumn0(), changed, movedFrom};
    frame.CursorVisible =
        PcModelCursorVisible() && frame.CursorRow < rows && frame.CursorColumn < width;
    PresentFrame(Front.Screen, Front.Caps, frame);
    Flush();
    Front.ShownGeneration = generation;
    Front.ShownAny = true;
}

void DrainWakePipe() {
    char bytes[64];
    while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

// A stop: the terminal is given back as at the end, the process stops, and
// when it goes on the terminal is taken again and redrawn whole.
void Suspend() {
    bool askedByKey = StopPending == StopFromKey;
    StopPending = 0;
    bool wasUp = Front.ScreenUp;
    RestoreTerminal();
    std::fflush(stdout);
    struct sigaction standard {};
    sigemptyset(&standard.sa_mask);
    standard.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &standard, nullptr);
    ContinuePending = 0;
    raise(SIGTSTP);
    // The system drops a SIGTSTP for a process group that no shell watches
    // (one whose session leader is the reader itself): a stop sent from
    // outside was asked for all the same, and SIGCONT ends it. Ctrl-Z there
    // does what it does to any terminal program: nothing, as nobody could
    // continue the reader.
    if (ContinuePending == 0 && !askedByKey) {
        kill(getpid(), SIGSTOP);
    }
    InstallStopHandler();
    if (wasUp) {
        StartScreen();
    }
    ContinuePending = 0;
}

// What the signal handlers left for the main loop: a resize, a stop, or a
// continue after a stop the reader did not see (SIGSTOP), after which the
// terminal may have been changed under it.
void TakeSignals() {
    if (StopPending != 0) {
        Suspend();
    }
    if (ContinuePending != 0) {
        ContinuePending = 0;
        if (Front.ScreenUp) {
            SetRawModes();
            Emit(Front.Caps.Smcup);
            Emit(Front.Caps.Rmkx);
            ResizePending = 1;
        }
    }
    if (ResizePending != 0) {
        TakeResize();
    }
}

// Waits up to `timeoutMs` (negative: as long as it takes) for key bytes or a
// signal, and decodes what came; also for the device `deviceFd` (-1: none)
// to take bytes, and true when it can. An incomplete key shortens the wait to
// its escape timeout. Only as many bytes are read as the decoder has room
// for: the rest waits in the terminal's input buffer, so no key is dropped.
bool WaitForInput(int timeoutMs, int deviceFd = -1) {
    if (KeyDecoderWaiting(Front.Keys)) {
        int left = static_cast<int>(KeyDecoderMsUntilTimeout(Front.Keys, Now()));
        if (timeoutMs < 0 || left < timeoutMs) {
            timeoutMs = left;
        }
    }
    uint8_t bytes[KeyQueueBytes];
    size_t room = KeyDecoderRoom(Front.Keys);
    // poll passes over a descriptor of -1: a full queue leaves the terminal
    // unwatched, as it would be ready at once.
    struct pollfd watched[3] = {{room > 0 ? STDIN_FILENO : -1, POLLIN, 0},
                                {WakePipe[0], POLLIN, 0},
                                {deviceFd, POLLOUT, 0}};
    int ready = poll(watched, 3, timeoutMs);
    if (ready > 0) {
        if (WakePipe[0] >= 0 && watched[1].revents != 0) {
            DrainWakePipe();
        }
        if (watched[0].revents != 0) {
            ssize_t got = read(STDIN_FILENO, bytes, room < sizeof bytes ? room : sizeof bytes);
            if (got > 0) {
                uint32_t now = Now();
                for (ssize_t i = 0; i < got; ++i) {
                    if (bytes[i] == RedrawKey) {
                        ForgetShownScreen();
                    } else if (bytes[i] == SuspendKey) {
                        StopPending = StopFromKey;
                    } else {
                        KeyDecoderFeed(Front.Keys, bytes[i], now);
                    }
                }
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal is gone: nobody is left to press Esc.
                BreakRequested = 1;
            }
        }
    }
    KeyDecoderTick(Front.Keys, Now());
    TakeSignals();
    DropKeysWhileHidden();
    return ready > 0 && watched[2].revents != 0;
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

}  // namespace

void FrontStart() {
    if (Front.Started) {
        return;
    }
    Front.Started = true;
    Front.StartTime = std::chrono::steady_clock::now();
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

bool FrontKeyAvailable() {
    StartScreen();
    if (KeyDecoderHasOutput(Front.Keys)) {
        Front.FruitlessPolls = 0;
        return true;
    }
    // The terminal is asked at most every few milliseconds while the screen
    // stands still (a print job polls once a byte; the clock costs no system
    // call), and at once when there is a new screen to show: it goes out
    // when no key waits.
    uint32_t now = Now();
    bool newScreen =
        !Front.ShownAny || PcModelScreenGeneration() != Front.ShownGeneration || ResizePending != 0;
    if (newScreen || now - Front.LastKeyCheckMs >= KeyCheckIntervalMs ||
        KeyDecoderWaiting(Front.Keys)) {
        Front.LastKeyCheckMs = now;
        WaitForInput(0);
        if (KeyDecoderHasOutput(Front.Keys)) {
            Front.FruitlessPolls = 0;
            return true;
        }
        Present();
    }
    // A poll loop that goes on finding nothing while neither the screen nor
    // the output moves is waiting for a person: it waits for a key, a signal
    // or a resize without waking. A print job polls once for each byte of the
    // document it sends or drops, and the document holds at most 10,000
    // bytes, so a job never polls that often without sending anything.
    uint32_t generation = PcModelScreenGeneration();
    uint32_t activity = OutputActivityCount();
    if (generation != Front.PollGeneration || activity != Front.PollActivity) {
        Front.PollGeneration = generation;
        Front.PollActivity = activity;
        Front.FruitlessPolls = 0;
    } else if (Front.FruitlessPolls < PollsBeforeWaiting) {
        ++Front.FruitlessPolls;
    } else if (!BreakRequested) {
        Present();
        WaitForInput(-1);
        Front.LastKeyCheckMs = Now();
    }
    if (KeyDecoderHasOutput(Front.Keys)) {
        Front.FruitlessPolls = 0;
        return true;
    }
    return false;
}

// Keys already in the terminal's input buffer are taken without waiting:
// while more keys wait, no frame is built (the screen after the last of them
// is the one that counts).
bool TakeWaitingKeys() {
    if (!KeyDecoderHasOutput(Front.Keys)) {
        WaitForInput(0);
    }
    return KeyDecoderHasOutput(Front.Keys);
}

uint8_t FrontReadCharacter() {
    StartScreen();
    for (;;) {
        if (TakeWaitingKeys()) {
            Front.FruitlessPolls = 0;
            return KeyDecoderTake(Front.Keys);
        }
        if (BreakRequested) {
            return BreakCharacter;
        }
        Present();
        WaitForInput(-1);
    }
}

void FrontIdle() {
    StartScreen();
    if (!TakeWaitingKeys() && !BreakRequested) {
        Present();
        WaitForInput(-1);
    }
}

bool FrontWaitForDevice(int fd, int longestWaitMs) {
    StartScreen();
    uint32_t start = Now();
    for (;;) {
        Present();
        if (BreakRequested || KeyDecoderHoldsEsc(Front.Keys)) {
            return false;
        }
        int left = -1;
        if (longestWaitMs >= 0) {
            uint32_t waited = Now() - start;
            if (waited >= static_cast<uint32_t>(longestWaitMs)) {
                return true;
            }
            left = longestWaitMs - static_cast<int>(waited);
        }
        if (WaitForInput(left, fd)) {
            return true;
        }
    }
}

void FrontDelay(uint16_t milliseconds) {
    StartScreen();
    uint32_t start = Now();
    for (;;) {
        Present();
        uint32_t waited = Now() - start;
        if (waited >= milliseconds || BreakRequested) {
            return;
        }
        WaitForInput(static_cast<int>(milliseconds - waited));
    }
}

uint32_t FrontMilliseconds() {
    return Front.Started ? Now() : 0;
}

void FrontBell() {
    // Before the screen is up the bell character travels with the console
    // text to the normal screen.
    if (Front.ScreenUp) {
        Emit(Front.Caps.Bel.empty() ? std::string("\a") : Front.Caps.Bel);
        Flush();
    }
}

void FrontConsoleText(const char* chars, uint16_t length) {
    if (!Front.ScreenEverUp) {
        Front.EarlyText.append(chars, length);
    } else if (BreakRequested) {
        Front.BreakText.append(chars, length);
    }
}

bool FrontBreakRequested() {
    return BreakRequested != 0;
}

void FrontExit(uint8_t code) {
    // The last screen the program made is shown before the terminal is given
    // back where the terminal has no alternate screen: it stays in view.
    // Leaving an alternate screen throws that screen away unseen.
    if (Front.Caps.Rmcup.empty()) {
        Present();
    }
    RestoreTerminal();
    const std::string& text = Front.ScreenEverUp ? Front.BreakText : Front.EarlyText;
    if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
    std::exit(code);
}
