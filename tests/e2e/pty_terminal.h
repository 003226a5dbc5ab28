// A program running in a pseudo-terminal whose output goes through a real
// terminal emulator (libvterm): the end-to-end tests and the benchmarks send
// it bytes and read back what a person would see, cell by cell, plus the
// terminal modes and the tty's line discipline after the program has gone.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// One screen cell as the emulator holds it. Colours are palette indices, or
// -1 for the terminal's default colour.
struct Cell {
    uint32_t codepoint = ' ';
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

struct ExitStatus {
    bool finished = false;  // false: still running when the wait ended
    bool signalled = false;
    int code = -1;   // exit code when not signalled
    int signal = 0;  // the signal that ended it when signalled
};

// How the program is started.
struct Launch {
    std::vector<std::string> argv;        // argv[0] is the program's path
    std::string term = "xterm-256color";  // empty: TERM is removed from the environment
    int rows = 25;
    int cols = 80;
    // Extra environment entries "NAME=value", and names to remove.
    std::vector<std::string> env;
    std::vector<std::string> unset;
    // Standard input from this file instead of the terminal (empty: terminal).
    std::string stdin_file;
    // Standard output into a pipe instead of the terminal (read with Stdout()).
    bool stdout_to_pipe = false;
    // The working directory (empty: ours).
    std::string cwd;
};

class PtyTerminal {
  public:
    PtyTerminal();
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts the program; false (with the cause in Error()) when it could not.
    bool Start(const Launch& launch);
    const std::string& Error() const { return error_; }

    // Bytes as the keyboard would send them, however many: a write longer
    // than the terminal's input buffer waits until the program takes it in.
    void Send(const std::string& bytes);
    // A key as the emulator itself encodes it (xterm's sequences, following
    // the cursor-key mode the program set). Modifiers: 1 shift, 2 alt, 4 ctrl.
    void SendKey(int vterm_key, int modifiers = 0);
    void SendChar(uint32_t codepoint, int modifiers = 0);

    // Feeds the program's output to the emulator until it has been quiet for
    // quiet_ms or max_ms have passed. Returns true when it went quiet.
    bool WaitQuiet(int quiet_ms = 30, int max_ms = 5000);
    // Waits for the program's answer to what was just sent: output starts
    // (within max_ms), then stays quiet for quiet_ms. A plain WaitQuiet can
    // end before a busy machine lets the program answer at all. False when
    // nothing came.
    bool WaitAnswer(int quiet_ms = 30, int max_ms = 3000);
    // Waits up to timeout_ms for output and feeds what came; true if any came.
    bool PumpOnce(int timeout_ms) { return Pump(timeout_ms); }
    // Feeds output until the screen shows text (anywhere) or max_ms pass.
    bool WaitForText(const std::string& text, int max_ms = 3000);
    // Feeds output until the program ends or max_ms pass.
    ExitStatus WaitExit(int max_ms = 3000);
    ExitStatus Status() const { return status_; }

    void Signal(int signal_number);
    // Changes the terminal's size; the kernel tells the program (SIGWINCH).
    void Resize(int rows, int cols);

    // The screen, 1-based like the reader's own coordinates.
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    Cell At(int column, int row) const;
    std::string RowText(int row) const;  // UTF-8, trailing blanks kept
    std::string TextAt(int column, int row, int length) const;
    bool ScreenContains(const std::string& text) const;
    std::string ScreenText() const;  // all rows joined by '\n'
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return cursor_visible_; }
    bool AltScreen() const { return alt_screen_; }
    bool EverAltScreen() const { return ever_alt_screen_; }
    // The pen the next text would be written with uses default colours and no
    // attributes.
    bool PenIsDefault() const;

    // The tty's line discipline as it stands now: canonical input and echo on.
    bool TtyCooked() const;

    // Output bytes the program has written to the terminal so far; the counter
    // and the recorded stream can be reset between measurements.
    size_t BytesReceived() const { return bytes_received_; }
    const std::string& Received() const { return received_; }
    void ResetReceived();

    std::string Stderr();
    std::string Stdout();
    pid_t Pid() const { return pid_; }

  private:
    friend struct VTermCallbacks;
    bool Pump(int timeout_ms);
    void Reap(bool block);
    void DrainPipes();
    void Feed(const char* bytes, size_t length);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    int slave_ = -1;
    int stderr_pipe_ = -1;
    int stdout_pipe_ = -1;
    pid_t pid_ = -1;
    int rows_ = 0;
    int cols_ = 0;
    bool cursor_visible_ = true;
    bool alt_screen_ = false;
    bool ever_alt_screen_ = false;
    size_t bytes_received_ = 0;
    std::string received_;
    std::string stderr_;
    std::string stdout_;
    std::string error_;
    ExitStatus status_;
};

// Encodes a code point as UTF-8.
std::string Utf8(uint32_t codepoint);

}  // namespace e2e
