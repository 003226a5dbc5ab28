// The pseudo-terminal harness: openpty + fork for the program, libvterm for
// the screen. The parent keeps the slave side open so that the tty (and its
// termios) outlives the program and can be inspected after it has exited.
#include "tests/e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern "C" {
#include <vterm.h>
}

// Runs a program on a pseudo-terminal and keeps a model of its screen that tests can query. Start
// opens the emulator, the pty and the pipes, then forks, so it has to come before sending, waiting
// or reading the screen. Pump is where the program's terminal output is read; Feed counts it,
// records it and hands it to the emulator. The wait methods loop around Pump, and the screen
// queries see only what has been pumped, so wait before looking. Bytes the emulator produces
// itself, such as encoded keys, go back to the program through a callback.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time cannot shorten or stretch a wait.
int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Continues after a partial write or an interrupted call; any other error ends it silently with
// the remaining bytes unsent.
void WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// The '=' test keeps TERM from matching "TERMINFO=...". Reading entry[name.size()] stays in
// bounds: a full match means the entry is at least that long, so at worst this is its terminating
// null.
bool StartsWithName(const char* entry, const std::string& name) {
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

// The child's environment: ours without the variables that change how a
// terminal program behaves, then the launch's own entries.
std::vector<std::string> ChildEnvironment(const Launch& launch) {
    // TERM and LANG come back below with fixed values. LC_ALL and LC_CTYPE must go because they
    // would override that LANG.
    static const char* const kDropped[] = {"TERM",    "TERMINFO", "TERMINFO_DIRS", "LINES",
                                           "COLUMNS", "NO_COLOR", "LANG",          "LANGUAGE",
                                           "LC_ALL",  "LC_CTYPE", "ESCDELAY",      "TMUX"};
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        for (const char* name : kDropped) {
            keep = keep && !StartsWithName(*entry, name);
        }
        // Unset filters inherited entries only; a name listed in both Unset and Env ends up with
        // the value from Env.
        for (const std::string& name : launch.Unset) {
            keep = keep && !StartsWithName(*entry, name);
        }
        if (keep) {
            env.emplace_back(*entry);
        }
    }
    // The defaults, unless the launch names the same variable itself.
    std::vector<std::string> defaults = {"LANG=C.UTF-8"};
    // With an empty Term nothing replaces the dropped TERM, so the program starts without one
    // unless launch.Env sets it.
    if (!launch.Term.empty()) {
        defaults.push_back("TERM=" + launch.Term);
    }
    for (const std::string& entry : defaults) {
        bool own = false;
        for (const std::string& given : launch.Env) {
            // Compares the names including their '='. For "TERM=vt100" find gives 4, so the 5
            // characters "TERM=" are compared. An entry without '=' gives npos + 1 = 0, an empty
            // prefix that matches no default.
            own = own || given.compare(0, given.find('=') + 1, entry, 0, entry.find('=') + 1) == 0;
        }
        if (!own) {
            env.push_back(entry);
        }
    }
    for (const std::string& entry : launch.Env) {
        env.push_back(entry);
    }
    return env;
}

// In the forked child: the standard descriptors set, everything else
// closed, then the program.
[[noreturn]] void ExecChild(const Launch& launch, int slave, int in, int out, int err, char** argv,
                            char** envp) {
    // A session of its own with the pty as its controlling terminal, so that
    // resizes reach it as SIGWINCH and it is the foreground process group.
    setsid();
    // Only a session leader without a controlling terminal can take one this way, so setsid has to
    // come first.
    ioctl(slave, TIOCSCTTY, 0);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Closes the originals of the descriptors just duplicated, and what the child inherited from
    // the test process, below 256.
    for (int fd = 3; fd < 256; ++fd) {
        close(fd);
    }
    // Start has already returned true in the parent by now, so failures here show up only as exit
    // codes: 126 for the directory, 127 for the program. _exit skips the exit handlers and stdio
    // buffers copied from the test process.
    if (!launch.Cwd.empty() && chdir(launch.Cwd.c_str()) != 0) {
        _exit(126);
    }
    // An ignored signal stays ignored across execve, so the default is restored in case the test
    // process ignores SIGPIPE.
    signal(SIGPIPE, SIG_DFL);
    // execve does no PATH search, so argv[0] must be a usable path; a relative one is resolved
    // after the chdir above.
    execve(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

// Plain functions for libvterm's C interface. The user pointer carries the PtyTerminal, whose
// private members are reachable because this struct is its friend.
struct VTermCallbacks {
    static void Output(const char* bytes, size_t length, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        WriteAll(self->Master_, bytes, length);
    }
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            self->CursorVisible_ = value->boolean != 0;
        }
        if (prop == VTERM_PROP_ALTSCREEN) {
            self->AltScreen_ = value->boolean != 0;
            // Latched: it stays true after the program leaves the alternate screen, so a test can
            // tell later that it was ever used.
            self->EverAltScreen_ = self->EverAltScreen_ || self->AltScreen_;
        }
        return 1;
    }
};

// Picks the length by range, then puts six bits in each continuation byte. U+20AC takes the
// three-byte branch: 0xE0 | 0x2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC. Values are not checked
// for being valid code points.
std::string Utf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

PtyTerminal::PtyTerminal() = default;

// A program still running is killed and then reaped with a blocking wait, so no process or zombie
// outlives the test. Screen_ belongs to Vt_ and is freed with it.
PtyTerminal::~PtyTerminal() {
    if (Pid_ > 0 && !Status_.Finished) {
        kill(Pid_, SIGKILL);
        Reap(true);
    }
    for (int fd : {Master_, Slave_, StderrPipe_, StdoutPipe_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (Vt_ != nullptr) {
        vterm_free(Vt_);
    }
}

void PtyTerminal::OpenEmulator(int rows, int cols) {
    Rows_ = rows;
    Cols_ = cols;
    Vt_ = vterm_new(Rows_, Cols_);
    vterm_set_utf8(Vt_, 1);
    vterm_output_set_callback(Vt_, &VTermCallbacks::Output, this);
    Screen_ = vterm_obtain_screen(Vt_);
    // libvterm keeps the pointer to this table instead of copying it, so it must outlive the call.
    // One table serves all instances, as the instance travels in the user pointer.
    static VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = &VTermCallbacks::SetTermProp;
    vterm_screen_set_callbacks(Screen_, &callbacks, this);
    // Without this libvterm keeps no alternate buffer, and a switch to the alternate screen would
    // not be reported.
    vterm_screen_enable_altscreen(Screen_, 1);
    vterm_screen_reset(Screen_, 1);
}

// True means the fork worked, not that the program could be executed.
bool PtyTerminal::Start(const Launch& launch) {
    OpenEmulator(launch.Rows, launch.Cols);
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(Rows_);
    size.ws_col = static_cast<unsigned short>(Cols_);
    // The size is set when the pty is created, so the program's first size query already gets the
    // right answer.
    if (openpty(&Master_, &Slave_, nullptr, nullptr, &size) != 0) {
        Error_ = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    int errPipe[2];
    int outPipe[2] = {-1, -1};
    if (pipe(errPipe) != 0 || (launch.StdoutToPipe && pipe(outPipe) != 0)) {
        Error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    int stdinFd = -1;
    if (!launch.StdinFile.empty()) {
        stdinFd = open(launch.StdinFile.c_str(), O_RDONLY);
        if (stdinFd < 0) {
            Error_ = "cannot open " + launch.StdinFile;
            return false;
        }
    }

    // envp and argv only borrow the strings in env and args, so those vectors must stay unchanged
    // until the fork.
    std::vector<std::string> env = ChildEnvironment(launch);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = launch.Argv;
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    Pid_ = fork();
    if (Pid_ < 0) {
        Error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (Pid_ == 0) {
        // If the program held a copy of the master, closing ours in Hangup would not hang up its
        // tty.
        close(Master_);
        close(errPipe[0]);
        if (outPipe[0] >= 0) {
            close(outPipe[0]);
        }
        ExecChild(launch, Slave_, stdinFd >= 0 ? stdinFd : Slave_,
                  outPipe[1] >= 0 ? outPipe[1] : Slave_, errPipe[1], argv.data(), envp.data());
    }
    close(errPipe[1]);
    StderrPipe_ = errPipe[0];
    // DrainPipes reads until nothing is left; on a blocking pipe that last read would hang while
    // the program runs.
    fcntl(StderrPipe_, F_SETFL, O_NONBLOCK);
    if (outPipe[0] >= 0) {
        close(outPipe[1]);
        StdoutPipe_ = outPipe[0];
        fcntl(StdoutPipe_, F_SETFL, O_NONBLOCK);
    }
    if (stdinFd >= 0) {
        close(stdinFd);
    }
    // Pump's read loop needs this to stop, and Send relies on EAGAIN to notice a full input
    // buffer.
    fcntl(Master_, F_SETFL, O_NONBLOCK);
    return true;
}

void PtyTerminal::Send(const std::string& bytes) {
    // The terminal's input buffer holds a few kilobytes: a longer write waits
    // for the program to take them in, and takes in what it writes meanwhile.
    size_t done = 0;
    // Counts waits in a row without progress. At up to 5 ms each, 2000 of them give up after at
    // most about ten seconds, leaving the rest unsent.
    int stalls = 0;
    while (done < bytes.size() && stalls < 2000) {
        ssize_t n = write(Master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            stalls = 0;
        } else if (n < 0 && errno == EAGAIN) {
            Pump(5);
            ++stalls;
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// Bypasses Feed, so BytesReceived_ and Received_ keep counting the program's own output only.
void PtyTerminal::WriteOver(const std::string& bytes) {
    vterm_input_write(Vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(Screen_);
}

// Writes nothing itself: libvterm encodes the key and passes the bytes to VTermCallbacks::Output,
// which writes them to the master.
void PtyTerminal::SendKey(int vtermKey, int modifiers) {
    vterm_keyboard_key(Vt_, static_cast<VTermKey>(vtermKey), static_cast<VTermModifier>(modifiers));
}

void PtyTerminal::SendChar(uint32_t codepoint, int modifiers) {
    vterm_keyboard_unichar(Vt_, codepoint, static_cast<VTermModifier>(modifiers));
}

void PtyTerminal::Feed(const char* bytes, size_t length) {
    BytesReceived_ += length;
    Received_.append(bytes, length);
    vterm_input_write(Vt_, bytes, length);
}

// Waits up to timeoutMs for output and feeds what came; true if any came.
bool PtyTerminal::Pump(int timeoutMs) {
    // StdoutPipe_ is last so that a count of 2 leaves it out when unused. poll skips negative
    // descriptors, which covers Master_ after Hangup.
    pollfd fds[3] = {{Master_, POLLIN, 0}, {StderrPipe_, POLLIN, 0}, {StdoutPipe_, POLLIN, 0}};
    int ready = poll(fds, StdoutPipe_ >= 0 ? 3 : 2, timeoutMs);
    bool got = false;
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        char buffer[8192];
        for (;;) {
            ssize_t n = read(Master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            Feed(buffer, static_cast<size_t>(n));
            got = true;
        }
    }
    // Done whatever poll reported, so a program writing much to a pipe does not block on it. Pipe
    // data leaves got false: quiet means quiet on the terminal.
    DrainPipes();
    vterm_screen_flush_damage(Screen_);
    return got;
}

void PtyTerminal::DrainPipes() {
    char buffer[4096];
    for (auto [fd, text] : {std::pair<int, std::string*>{StderrPipe_, &Stderr_},
                            std::pair<int, std::string*>{StdoutPipe_, &Stdout_}}) {
        if (fd < 0) {
            continue;
        }
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            text->append(buffer, static_cast<size_t>(n));
        }
    }
}

// A child can be waited for only once, and its pid may be reused afterwards. Finished therefore
// guards this method as well as each kill.
void PtyTerminal::Reap(bool block) {
    if (Pid_ <= 0 || Status_.Finished) {
        return;
    }
    int raw = 0;
    pid_t got = waitpid(Pid_, &raw, block ? 0 : WNOHANG);
    if (got != Pid_) {
        return;
    }
    Status_.Finished = true;
    Status_.Signalled = WIFSIGNALED(raw);
    // Exit code 3 gives Code 3 and Signal 0; death by SIGKILL gives Code -1 and Signal 9.
    Status_.Code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    Status_.Signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
}

// Each arrival of output restarts the quiet period, but not the overall limit. With 30 and 5000,
// output at 10 ms makes it return true at about 40 ms. The limit is tested first, so it wins when
// both have run out.
bool PtyTerminal::WaitQuiet(int quietMs, int maxMs) {
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    for (;;) {
        int left = maxMs - MillisecondsSince(start);
        if (left <= 0) {
            return false;
        }
        int wait = quietMs - MillisecondsSince(last);
        if (wait <= 0) {
            return true;
        }
        if (Pump(wait < left ? wait : left)) {
            last = Clock::now();
        }
    }
}

// Older output still waiting in the pty counts as an answer too, so let the terminal go quiet
// before sending. WaitQuiet gets a fresh maxMs, so the whole call can take up to twice that.
bool PtyTerminal::WaitAnswer(int quietMs, int maxMs) {
    Clock::time_point start = Clock::now();
    size_t before = BytesReceived_;
    while (BytesReceived_ == before) {
        int left = maxMs - MillisecondsSince(start);
        if (left <= 0) {
            return false;
        }
        Pump(left);
    }
    return WaitQuiet(quietMs, maxMs);
}

// The screen is checked before any pumping, so text left from an earlier step succeeds at once.
bool PtyTerminal::WaitForText(const std::string& text, int maxMs) {
    Clock::time_point start = Clock::now();
    while (!ScreenContains(text)) {
        int left = maxMs - MillisecondsSince(start);
        if (left <= 0) {
            return false;
        }
        Pump(left < 20 ? left : 20);
    }
    return true;
}

ExitStatus PtyTerminal::WaitExit(int maxMs) {
    Clock::time_point start = Clock::now();
    for (;;) {
        Reap(false);
        if (Status_.Finished) {
            break;
        }
        int left = maxMs - MillisecondsSince(start);
        if (left <= 0) {
            return Status_;
        }
        // Pumping while waiting matters: a program blocked on a full pty or pipe would never reach
        // its exit.
        Pump(left < 10 ? left : 10);
    }
    // What the program wrote last is still in the pty.
    while (Pump(20)) {
    }
    DrainPipes();
    return Status_;
}

void PtyTerminal::Signal(int signalNumber) {
    if (Pid_ > 0 && !Status_.Finished) {
        kill(Pid_, signalNumber);
    }
}

bool PtyTerminal::Stopped() const {
    if (Pid_ <= 0 || Status_.Finished) {
        return false;
    }
    // A stat file that cannot be read leaves the line empty, which yields false.
    std::ifstream stat("/proc/" + std::to_string(Pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ...: the name may hold blanks and parentheses.
    size_t close = line.rfind(')');
    // The last ')' ends the name, and the state follows one blank later. In "42 (a) b) T 1" the
    // search skips the inner ')' and close + 2 lands on the T.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

void PtyTerminal::Hangup() {
    if (Master_ >= 0) {
        close(Master_);
        // Keeps the destructor from closing the number again. Slave_ stays open, so the tty's
        // modes can still be read.
        Master_ = -1;
    }
}

void PtyTerminal::Resize(int rows, int cols) {
    Rows_ = rows;
    Cols_ = cols;
    // The emulator is resized before the kernel signals the program, so the redraw arrives on a
    // screen of the new size.
    vterm_set_size(Vt_, rows, cols);
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(Master_, TIOCSWINSZ, &size);
}

static int PaletteIndex(const VTermColor& colour, bool isFg) {
    // The default flag is tested first, because a default colour also carries an ordinary colour
    // value that would otherwise be returned.
    if (isFg ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        return colour.indexed.idx;
    }
    return 1000;  // a direct RGB colour: none of the tests expects one
}

// Converts 1-based column and row to libvterm's 0-based row and column: At(1, 25) reads {24, 0}. A
// position off the screen yields a default, blank Cell.
Cell PtyTerminal::At(int column, int row) const {
    VTermScreenCell raw;
    VTermPos pos = {row - 1, column - 1};
    Cell cell;
    if (vterm_screen_get_cell(Screen_, pos, &raw) == 0) {
        return cell;
    }
    // An empty cell holds 0 and reads as a blank. Combining characters after the first code point
    // are left out.
    cell.Codepoint = raw.chars[0] == 0 ? ' ' : raw.chars[0];
    cell.Fg = PaletteIndex(raw.fg, true);
    cell.Bg = PaletteIndex(raw.bg, false);
    cell.Bold = raw.attrs.bold != 0;
    cell.Underline = raw.attrs.underline != 0;
    cell.Reverse = raw.attrs.reverse != 0;
    return cell;
}

// The result is UTF-8, so a byte offset found in it equals a column offset only while the text
// before it is ASCII.
std::string PtyTerminal::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= Cols_; ++column) {
        text += Utf8(At(column, row).Codepoint);
    }
    return text;
}

std::string PtyTerminal::TextAt(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += Utf8(At(column + i, row).Codepoint);
    }
    return text;
}

std::string PtyTerminal::ScreenText() const {
    std::string text;
    for (int row = 1; row <= Rows_; ++row) {
        if (row > 1) {
            text += '\n';
        }
        text += RowText(row);
    }
    return text;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool PtyTerminal::ScreenContains(const std::string& text) const {
    for (int row = 1; row <= Rows_; ++row) {
        if (RowText(row).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int PtyTerminal::CursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Vt_), &pos);
    return pos.col + 1;
}

int PtyTerminal::CursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Vt_), &pos);
    return pos.row + 1;
}

bool PtyTerminal::PenIsDefault() const {
    VTermState* state = vterm_obtain_state(Vt_);
    VTermValue value;
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    bool fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&value.color);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    bool bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&value.color);
    bool plain = true;
    for (VTermAttr attr :
         {VTERM_ATTR_BOLD, VTERM_ATTR_UNDERLINE, VTERM_ATTR_REVERSE, VTERM_ATTR_BLINK}) {
        vterm_state_get_penattr(state, attr, &value);
        // The value is a union: underline is a number (its style), the others are booleans, so
        // each must be read through its own member.
        plain = plain && (attr == VTERM_ATTR_UNDERLINE ? value.number == 0 : value.boolean == 0);
    }
    return fgDefault && bgDefault && plain;
}

// Reads through Slave_, which works after the program has exited. False also when the modes cannot
// be read.
bool PtyTerminal::TtyCooked() const {
    termios modes;
    if (tcgetattr(Slave_, &modes) != 0) {
        return false;
    }
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

// Output not yet pumped is counted after the reset, so let the terminal go quiet first. The screen
// itself is untouched.
void PtyTerminal::ResetReceived() {
    BytesReceived_ = 0;
    Received_.clear();
}

// Returns everything since the start; reading does not clear it.
std::string PtyTerminal::Stderr() {
    DrainPipes();
    return Stderr_;
}

std::string PtyTerminal::Stdout() {
    DrainPipes();
    return Stdout_;
}

}  // namespace e2e
