// The terminal front's signals: the handlers and the flags they leave for
// the main loop, the self-pipe that wakes its wait, the bytes a handler
// writes to give the terminal back when a signal ends the reader, and the
// stop (SIGTSTP, or Ctrl-Z) and the continue after it. SIGINT, SIGTERM and
// SIGHUP become Ctrl-Break.
#pragma once

#include <signal.h>

#include <cstddef>

namespace terminal {

// StopPending: a stop sent from outside, or asked for by Ctrl-Z.
constexpr sig_atomic_t StopFromSignal = 1;
constexpr sig_atomic_t StopFromKey = 2;

// Shared with the signal handlers: only flags and the self-pipe.
extern volatile sig_atomic_t BreakRequested;
extern volatile sig_atomic_t ResizePending;
extern volatile sig_atomic_t StopPending;
extern volatile sig_atomic_t ContinuePending;
// The screen is up: a signal that ends the reader gives the terminal back.
extern volatile sig_atomic_t ScreenIsUp;
// The self-pipe (-1 each where it could not be made): a handler writes a
// byte to the second, the main loop's wait watches the first.
extern int WakePipe[2];

// Installs every handler and makes the self-pipe.
void InstallSignals();

// Keeps `length` bytes (what fits of them) for a handler to write, and
// whether the screen is up; no handler reads a half-written copy.
void KeepRestoreBytesForSignals(const char* bytes, size_t length, bool screenUp);

// Empties the self-pipe after a wait it woke.
void DrainWakePipe();

// What the signal handlers left for the main loop: a resize, a stop, or a
// continue after a stop the reader did not see (SIGSTOP), after which the
// terminal may have been changed under it.
void TakeSignals();

}  // namespace terminal
