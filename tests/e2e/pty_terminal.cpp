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

extern "C" {
#include <vterm.h>
}

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

bool StartsWithName(const char* entry, const std::string& name) {
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

// The child's environment: ours without the variables that change how a
// terminal program behaves, then the launch's own entries.
std::vector<std::string> ChildEnvironment(const Launch& launch) {
    static const char* const kDropped[] = {"TERM",    "TERMINFO", "TERMINFO_DIRS", "LINES",
                                           "COLUMNS", "NO_COLOR", "LANG",          "LANGUAGE",
                                           "LC_ALL",  "LC_CTYPE", "ESCDELAY",      "TMUX"};
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        for (const char* name : kDropped)
            keep = keep && !StartsWithName(*entry, name);
        for (const std::string& name : launch.unset)
            keep = keep && !StartsWithName(*entry, name);
        if (keep)
            env.emplace_back(*entry);
    }
    // The defaults, unless the launch names the same variable itself.
    std::vector<std::string> defaults = {"LANG=C.UTF-8"};
    if (!launch.term.empty())
        defaults.push_back("TERM=" + launch.term);
    for (const std::string& entry : defaults) {
        bool own = false;
        for (const std::string& given : launch.env)
            own = own || given.compare(0, given.find('=') + 1, entry, 0, entry.find('=') + 1) == 0;
        if (!own)
            env.push_back(entry);
    }
    for (const std::string& entry : launch.env)
        env.push_back(entry);
    return env;
}

}  // namespace

struct VTermCallbacks {
    static void Output(const char* bytes, size_t length, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        WriteAll(self->master_, bytes, length);
    }
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE)
            self->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) {
            self->alt_screen_ = value->boolean != 0;
            self->ever_alt_screen_ = self->ever_alt_screen_ || self->alt_screen_;
        }
        return 1;
    }
};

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

PtyTerminal::~PtyTerminal() {
    if (pid_ > 0 && !status_.finished) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
    for (int fd : {master_, slave_, stderr_pipe_, stdout_pipe_})
        if (fd >= 0)
            close(fd);
    if (vt_ != nullptr)
        vterm_free(vt_);
}

bool PtyTerminal::Start(const Launch& launch) {
    rows_ = launch.rows;
    cols_ = launch.cols;
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VTermCallbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    static VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = &VTermCallbacks::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        error_ = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    int err_pipe[2];
    int out_pipe[2] = {-1, -1};
    if (pipe(err_pipe) != 0 || (launch.stdout_to_pipe && pipe(out_pipe) != 0)) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    int stdin_fd = -1;
    if (!launch.stdin_file.empty()) {
        stdin_fd = open(launch.stdin_file.c_str(), O_RDONLY);
        if (stdin_fd < 0) {
            error_ = "cannot open " + launch.stdin_file;
            return false;
        }
    }

    std::vector<std::string> env = ChildEnvironment(launch);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = launch.argv;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        close(master_);
        close(err_pipe[0]);
        if (out_pipe[0] >= 0)
            close(out_pipe[0]);
        // A session of its own with the pty as its controlling terminal, so that
        // resizes reach it as SIGWINCH and it is the foreground process group.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(stdin_fd >= 0 ? stdin_fd : slave_, 0);
        dup2(out_pipe[1] >= 0 ? out_pipe[1] : slave_, 1);
        dup2(err_pipe[1], 2);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0)
            _exit(126);
        signal(SIGPIPE, SIG_DFL);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(err_pipe[1]);
    stderr_pipe_ = err_pipe[0];
    fcntl(stderr_pipe_, F_SETFL, O_NONBLOCK);
    if (out_pipe[0] >= 0) {
        close(out_pipe[1]);
        stdout_pipe_ = out_pipe[0];
        fcntl(stdout_pipe_, F_SETFL, O_NONBLOCK);
    }
    if (stdin_fd >= 0)
        close(stdin_fd);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    return true;
}

void PtyTerminal::Send(const std::string& bytes) {
    // The terminal's input buffer holds a few kilobytes: a longer write waits
    // for the program to take them in, and takes in what it writes meanwhile.
    size_t done = 0;
    int stalls = 0;
    while (done < bytes.size() && stalls < 2000) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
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

void PtyTerminal::SendKey(int vterm_key, int modifiers) {
    vterm_keyboard_key(vt_, static_cast<VTermKey>(vterm_key),
                       static_cast<VTermModifier>(modifiers));
}

void PtyTerminal::SendChar(uint32_t codepoint, int modifiers) {
    vterm_keyboard_unichar(vt_, codepoint, static_cast<VTermModifier>(modifiers));
}

void PtyTerminal::Feed(const char* bytes, size_t length) {
    bytes_received_ += length;
    received_.append(bytes, length);
    vterm_input_write(vt_, bytes, length);
}

// Waits up to timeout_ms for output and feeds what came; true if any came.
bool PtyTerminal::Pump(int timeout_ms) {
    pollfd fds[3] = {{master_, POLLIN, 0}, {stderr_pipe_, POLLIN, 0}, {stdout_pipe_, POLLIN, 0}};
    int ready = poll(fds, stdout_pipe_ >= 0 ? 3 : 2, timeout_ms);
    bool got = false;
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        char buffer[8192];
        for (;;) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            Feed(buffer, static_cast<size_t>(n));
            got = true;
        }
    }
    DrainPipes();
    vterm_screen_flush_damage(screen_);
    return got;
}

void PtyTerminal::DrainPipes() {
    char buffer[4096];
    for (auto [fd, text] : {std::pair<int, std::string*>{stderr_pipe_, &stderr_},
                            std::pair<int, std::string*>{stdout_pipe_, &stdout_}}) {
        if (fd < 0)
            continue;
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text->append(buffer, static_cast<size_t>(n));
        }
    }
}

void PtyTerminal::Reap(bool block) {
    if (pid_ <= 0 || status_.finished)
        return;
    int raw = 0;
    pid_t got = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    if (got != pid_)
        return;
    status_.finished = true;
    status_.signalled = WIFSIGNALED(raw);
    status_.code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    status_.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
}

bool PtyTerminal::WaitQuiet(int quiet_ms, int max_ms) {
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    for (;;) {
        int left = max_ms - MillisecondsSince(start);
        if (left <= 0)
            return false;
        int wait = quiet_ms - MillisecondsSince(last);
        if (wait <= 0)
            return true;
        if (Pump(wait < left ? wait : left))
            last = Clock::now();
    }
}

bool PtyTerminal::WaitAnswer(int quiet_ms, int max_ms) {
    Clock::time_point start = Clock::now();
    size_t before = bytes_received_;
    while (bytes_received_ == before) {
        int left = max_ms - MillisecondsSince(start);
        if (left <= 0)
            return false;
        Pump(left);
    }
    return WaitQuiet(quiet_ms, max_ms);
}

bool PtyTerminal::WaitForText(const std::string& text, int max_ms) {
    Clock::time_point start = Clock::now();
    while (!ScreenContains(text)) {
        int left = max_ms - MillisecondsSince(start);
        if (left <= 0)
            return false;
        Pump(left < 20 ? left : 20);
    }
    return true;
}

ExitStatus PtyTerminal::WaitExit(int max_ms) {
    Clock::time_point start = Clock::now();
    for (;;) {
        Reap(false);
        if (status_.finished)
            break;
        int left = max_ms - MillisecondsSince(start);
        if (left <= 0)
            return status_;
        Pump(left < 10 ? left : 10);
    }
    // What the program wrote last is still in the pty.
    while (Pump(20)) {
    }
    DrainPipes();
    return status_;
}

void PtyTerminal::Signal(int signal_number) {
    if (pid_ > 0 && !status_.finished)
        kill(pid_, signal_number);
}

void PtyTerminal::Resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
}

static int PaletteIndex(const VTermColor& colour, bool is_fg) {
    if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour))
        return colour.indexed.idx;
    return 1000;  // a direct RGB colour: none of the tests expects one
}

Cell PtyTerminal::At(int column, int row) const {
    VTermScreenCell raw;
    VTermPos pos = {row - 1, column - 1};
    Cell cell;
    if (vterm_screen_get_cell(screen_, pos, &raw) == 0)
        return cell;
    cell.codepoint = raw.chars[0] == 0 ? ' ' : raw.chars[0];
    cell.fg = PaletteIndex(raw.fg, true);
    cell.bg = PaletteIndex(raw.bg, false);
    cell.bold = raw.attrs.bold != 0;
    cell.underline = raw.attrs.underline != 0;
    cell.reverse = raw.attrs.reverse != 0;
    return cell;
}

std::string PtyTerminal::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= cols_; ++column)
        text += Utf8(At(column, row).codepoint);
    return text;
}

std::string PtyTerminal::TextAt(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += Utf8(At(column + i, row).codepoint);
    return text;
}

std::string PtyTerminal::ScreenText() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) {
        if (row > 1)
            text += '\n';
        text += RowText(row);
    }
    return text;
}

bool PtyTerminal::ScreenContains(const std::string& text) const {
    for (int row = 1; row <= rows_; ++row)
        if (RowText(row).find(text) != std::string::npos)
            return true;
    return false;
}

int PtyTerminal::CursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int PtyTerminal::CursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

bool PtyTerminal::PenIsDefault() const {
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue value;
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    bool fg_default = VTERM_COLOR_IS_DEFAULT_FG(&value.color);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    bool bg_default = VTERM_COLOR_IS_DEFAULT_BG(&value.color);
    bool plain = true;
    for (VTermAttr attr :
         {VTERM_ATTR_BOLD, VTERM_ATTR_UNDERLINE, VTERM_ATTR_REVERSE, VTERM_ATTR_BLINK}) {
        vterm_state_get_penattr(state, attr, &value);
        plain = plain && (attr == VTERM_ATTR_UNDERLINE ? value.number == 0 : value.boolean == 0);
    }
    return fg_default && bg_default && plain;
}

bool PtyTerminal::TtyCooked() const {
    termios modes;
    if (tcgetattr(slave_, &modes) != 0)
        return false;
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

void PtyTerminal::ResetReceived() {
    bytes_received_ = 0;
    received_.clear();
}

std::string PtyTerminal::Stderr() {
    DrainPipes();
    return stderr_;
}

std::string PtyTerminal::Stdout() {
    DrainPipes();
    return stdout_;
}

}  // namespace e2e
