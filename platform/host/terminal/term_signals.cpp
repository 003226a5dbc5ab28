// The terminal front's signal handlers, the self-pipe that wakes the main
// loop, and the stop and the continue after it.
#include "platform/host/terminal/term_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/terminal/term_session.h"

namespace terminal {

volatile sig_atomic_t BreakRequested = 0;
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t StopPending = 0;
volatile sig_atomic_t ContinuePending = 0;
volatile sig_atomic_t ScreenIsUp = 0;
int WakePipe[2] = {-1, -1};

namespace {

// Ctrl-Break signals in a row that the program has not yet come back for.
volatile sig_atomic_t BreakSignals = 0;
// What a crash handler writes to give the terminal back: attributes off,
// cursor visible, normal screen (the line modes the program found are
// OriginalModes).
char RestoreBytes[256];
size_t RestoreLength = 0;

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

}  // namespace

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

void KeepRestoreBytesForSignals(const char* bytes, size_t length, bool screenUp) {
    if (length > sizeof RestoreBytes) {
        length = sizeof RestoreBytes;
    }
    ScreenIsUp = 0;
    std::memcpy(RestoreBytes, bytes, length);
    RestoreLength = length;
    ScreenIsUp = screenUp ? 1 : 0;
}

void DrainWakePipe() {
    char bytes[64];
    while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

namespace {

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

}  // namespace

void TakeSignals() {
    if (StopPending != 0) {
        Suspend();
    }
    if (ContinuePending != 0) {
        ContinuePending = 0;
        if (Front.ScreenUp) {
            SetRawModes();
            // The terminal was never given back: entering the alternate
            // screen again would save the reader's pen and cursor over the
            // user's, and leaving it at the end would hand them to the shell.
            // Leaving it first brings the user's back to be saved anew.
            EmitRestoreSequence();
            Emit(Front.Caps.Smcup);
            Emit(Front.Caps.Rmkx);
            ResizePending = 1;
        }
    }
    if (ResizePending != 0) {
        TakeResize();
    }
}

}  // namespace terminal
