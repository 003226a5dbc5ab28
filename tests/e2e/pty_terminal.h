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
    uint32_t Codepoint = ' ';
    int Fg = -1;
    int Bg = -1;
    bool Bold = false;
    bool Underline = false;
    bool Reverse = false;
};

struct ExitStatus {
    bool Finished = false;  // false: still running when the wait ended
    bool Signalled = false;
    int Code = -1;   // exit code when not signalled
    int Signal = 0;  // the signal that ended it when signalled
};

// How the program is started.
struct Launch {
    std::vector<std::string> Argv;        // argv[0] is the program's path
    std::string Term = "xterm-256color";  // empty: TERM is removed from the environment
    int Rows = 25;
    int Cols = 80;
    // Extra environment entries "NAME=value", and names to remove.
    std::vector<std::string> Env;
    std::vector<std::string> Unset;
    // Standard input from this file instead of the terminal (empty: terminal).
    std::string StdinFile;
    // Standard output into a pipe instead of the terminal (read with Stdout()).
    bool StdoutToPipe = false;
    // The working directory (empty: ours).
    std::string Cwd;
};

class PtyTerminal {
  public:
    PtyTerminal();
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts the program; false (with the cause in Error()) when it could not.
    bool Start(const Launch& launch);
    const std::string& Error() const { return Error_; }

    // Bytes as the keyboard would send them, however many: a write longer
    // than the terminal's input buffer waits until the program takes it in.
    void Send(const std::string& bytes);
    // Bytes written to the terminal by someone else (another program on the
    // same terminal): the emulator shows them, the program does not know.
    void WriteOver(const std::string& bytes);
    // A key as the emulator itself encodes it (xterm's sequences, following
    // the cursor-key mode the program set). Modifiers: 1 shift, 2 alt, 4 ctrl.
    void SendKey(int vtermKey, int modifiers = 0);
    void SendChar(uint32_t codepoint, int modifiers = 0);

    // Feeds the program's output to the emulator until it has been quiet for
    // quietMs or maxMs have passed. Returns true when it went quiet.
    bool WaitQuiet(int quietMs = 30, int maxMs = 5000);
    // Waits for the program's answer to what was just sent: output starts
    // (within maxMs), then stays quiet for quietMs. A plain WaitQuiet can
    // end before a busy machine lets the program answer at all. False when
    // nothing came.
    bool WaitAnswer(int quietMs = 30, int maxMs = 3000);
    // Waits up to timeoutMs for output and feeds what came; true if any came.
    bool PumpOnce(int timeoutMs) { return Pump(timeoutMs); }
    // Feeds output until the screen shows text (anywhere) or maxMs pass.
    bool WaitForText(const std::string& text, int maxMs = 3000);
    // Feeds output until the program ends or maxMs pass.
    ExitStatus WaitExit(int maxMs = 3000);
    ExitStatus Status() const { return Status_; }

    void Signal(int signalNumber);
    // True while the program is stopped (job control), as /proc tells.
    bool Stopped() const;
    // Closes the terminal's side of the pty, as when a terminal window is
    // closed: the program's tty hangs up.
    void Hangup();
    // Changes the terminal's size; the kernel tells the program (SIGWINCH).
    void Resize(int rows, int cols);

    // The screen, 1-based like the reader's own coordinates.
    int Rows() const { return Rows_; }
    int Cols() const { return Cols_; }
    Cell At(int column, int row) const;
    std::string RowText(int row) const;  // UTF-8, trailing blanks kept
    std::string TextAt(int column, int row, int length) const;
    bool ScreenContains(const std::string& text) const;
    std::string ScreenText() const;  // all rows joined by '\n'
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return CursorVisible_; }
    bool AltScreen() const { return AltScreen_; }
    bool EverAltScreen() const { return EverAltScreen_; }
    // The pen the next text would be written with uses default colours and no
    // attributes.
    bool PenIsDefault() const;

    // The tty's line discipline as it stands now: canonical input and echo on.
    bool TtyCooked() const;

    // Output bytes the program has written to the terminal so far; the counter
    // and the recorded stream can be reset between measurements.
    size_t BytesReceived() const { return BytesReceived_; }
    const std::string& Received() const { return Received_; }
    void ResetReceived();

    std::string Stderr();
    std::string Stdout();
    pid_t Pid() const { return Pid_; }

  private:
    friend struct VTermCallbacks;
    bool Pump(int timeoutMs);
    void Reap(bool block);
    // The emulator and its callbacks, for a screen of rows x cols.
    void OpenEmulator(int rows, int cols);
    void DrainPipes();
    void Feed(const char* bytes, size_t length);

    VTerm* Vt_ = nullptr;
    VTermScreen* Screen_ = nullptr;
    int Master_ = -1;
    int Slave_ = -1;
    int StderrPipe_ = -1;
    int StdoutPipe_ = -1;
    pid_t Pid_ = -1;
    int Rows_ = 0;
    int Cols_ = 0;
    bool CursorVisible_ = true;
    bool AltScreen_ = false;
    bool EverAltScreen_ = false;
    size_t BytesReceived_ = 0;
    std::string Received_;
    std::string Stderr_;
    std::string Stdout_;
    std::string Error_;
    ExitStatus Status_;
};

// Encodes a code point as UTF-8.
std::string Utf8(uint32_t codepoint);

}  // namespace e2e
