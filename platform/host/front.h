// The front that drives the PC model on a host without PC hardware: where keys
// come from, how time passes, what the bell does and how the process ends.
// Exactly one front is linked into a program: the terminal front (ncursesw)
// into the reader, the scripted front into the tests.
#pragma once

#include <cstdint>

// Called first by ConsoleStartUp: sets up the PC model (adapter, video mode,
// rows). The terminal front also checks the terminal here and ends the
// program with a message on stderr when it cannot serve.
void FrontStart();

// The keyboard, as the console's character stream: an extended key is 0 and
// then its scan code.
bool FrontKeyAvailable();
uint8_t FrontReadCharacter();

// The DOS idle call: nothing to do until a key arrives (the front may wait).
void FrontIdle();

// A write to a device (the printer) that must wait: waits until the device
// `fd` can take bytes or `longestWaitMs` have passed (negative: no limit),
// and true then; false as soon as the writes should stop instead, whatever
// the device does: an Esc waits among the keys (the job will read it and
// end), Ctrl-Break has been asked for, or the terminal is gone.
bool FrontWaitForDevice(int fd, int longestWaitMs);

// Waits the given number of milliseconds of the front's clock.
void FrontDelay(uint16_t milliseconds);

// Milliseconds since the front started.
uint32_t FrontMilliseconds();

void FrontBell();

// Every text the console writes at the cursor (not the direct video stores);
// a front may show it outside the screen, for instance before its screen is up.
void FrontConsoleText(const char* chars, uint16_t length);

// True once Ctrl-Break (on a host: SIGINT, SIGTERM, SIGHUP) has been asked for.
bool FrontBreakRequested();

// Ends the process: the front restores what it changed, then exits with code.
[[noreturn]] void FrontExit(uint8_t code);
