// The terminal front: runs the PC model in a terminal described by terminfo
// (ncursesw's terminfo library). The front.h calls and the policy of when
// the terminal is asked for keys and when a frame goes out: each frame of the
// model's screen goes to the presenter (term_frame.cpp makes it, the
// presenter chooses the bytes), the terminal's key bytes go to the key
// decoder, Ctrl-L redraws everything and Ctrl-Z stops the reader. The
// session (term_session.cpp) sets the terminal up and gives it back on every
// way out; the signal handlers (term_signals.cpp) turn SIGINT, SIGTERM and
// SIGHUP into Ctrl-Break and take a stop at the next wait.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/front.h"
#include "platform/host/output_activity.h"
#include "platform/host/pc_model.h"
#include "platform/host/terminal/term_frame.h"
#include "platform/host/terminal/term_keys.h"
#include "platform/host/terminal/term_present.h"
#include "platform/host/terminal/term_session.h"
#include "platform/host/terminal/term_signals.h"

using namespace terminal;

namespace {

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

// Brings the terminal up to date with the model: only what changed.
void Present() {
    if (!ScreenTakesFrame()) {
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
        ForgetLooks(Front.Wanted);
        Front.ShownBlink = blink;
    }
    int modelRows = PcModelRows();
    int rows = modelRows < Front.Screen.TermRows ? modelRows : Front.Screen.TermRows;
    int width =
        PresentColumns < Front.Screen.TermColumns ? PresentColumns : Front.Screen.TermColumns;
    bool changed[MaxScreenRows];
    uint8_t movedFrom[MaxScreenRows];
    PcModelTakeChangedRows(changed, static_cast<uint8_t>(modelRows), movedFrom);
    ModelScreen model{PcModelScreenRam(), modelRows, rows, width, blink};
    model.CursorVisible = PcModelCursorVisible();
    model.CursorRow = PcModelCursorRow0();
    model.CursorColumn = PcModelCursorColumn0();
    LookSettings settings{&Front.Caps, Front.Colours, Front.Utf8};
    Frame frame =
        TakeWantedFrame(Front.Wanted, settings, model, !Front.ShownAny, changed, movedFrom);
    PresentFrame(Front.Screen, Front.Caps, frame);
    Flush();
    Front.ShownGeneration = generation;
    Front.ShownAny = true;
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

}  // namespace

void FrontStart() {
    if (Front.Started) {
        return;
    }
    Front.Started = true;
    OpenSession();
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
