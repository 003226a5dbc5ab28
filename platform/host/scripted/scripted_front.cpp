// The scripted front, for tests: keys come from a script and are released one
// key (or one typed-ahead burst) each time the program finds no key waiting;
// time is a virtual clock; the bell, the console text and the end of the
// program are recorded. A run is ended with longjmp, since the reader's code
// has no exceptions to unwind with.
#include "platform/host/scripted/scripted_front.h"

#include <poll.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/host/front.h"
#include "platform/host/host_console.h"
#include "platform/host/host_process.h"
#include "platform/process.h"

namespace {

// A program that keeps polling for keys after the script is used up has run
// out of things to do; the count is high so that a print job, which polls
// between characters, still runs to its end.
constexpr uint32_t PollsBeforeGivingUp = 200000;

constexpr int KeysUsedUpSignal = 1000;

// A key, or (Length 0) a change of the display's rows.
struct ScriptedKey {
    uint8_t Bytes[2];
    uint8_t Length;
    uint32_t Burst;
    uint8_t Rows;
};

struct WaitingByte {
    uint8_t Value;
    bool StartsKey;
};

struct ScriptState {
    std::deque<ScriptedKey> Pending;  // not yet released
    std::deque<WaitingByte> Waiting;  // released, not yet read
    uint32_t NextBurst = 0;
    bool InTypeAhead = false;
    uint32_t TypeAheadBurst = 0;
    // A resize was released since the last idle call: the program gets the
    // chance to follow it before a used-up script ends the run.
    bool ResizedSinceIdle = false;
    uint32_t EmptyPolls = 0;
    uint32_t Clock = 0;
    uint32_t Bells = 0;
    std::string ConsoleText;
    bool BreakRequested = false;
    // Key tests left, after the script is used up, before Ctrl-Break (0: none
    // asked for).
    uint32_t KeyTestsBeforeBreak = 0;
};

ScriptState TheScript;
std::jmp_buf* ActiveRun = nullptr;

const char* const ProgramName = "docreader";

[[noreturn]] void EndRun(int signal) {
    if (ActiveRun == nullptr) {
        std::fprintf(stderr, "scripted front: the program ended (%s) outside ScriptRun\n",
                     signal == KeysUsedUpSignal ? "keys used up" : "exit");
        std::abort();
    }
    std::longjmp(*ActiveRun, signal);
}

void AddKey(const uint8_t* bytes, uint8_t length) {
    ScriptedKey key{{bytes[0], length > 1 ? bytes[1] : uint8_t{0}}, length, 0, 0};
    key.Burst = TheScript.InTypeAhead ? TheScript.TypeAheadBurst : TheScript.NextBurst++;
    TheScript.Pending.push_back(key);
}

// The program found no key waiting: the next key or burst is pressed now, or
// the display takes its next size.
void ReleaseWhenNothingWaits() {
    if (!TheScript.Waiting.empty() || TheScript.Pending.empty()) {
        return;
    }
    if (TheScript.Pending.front().Length == 0) {
        PcModelSetDisplayRows(TheScript.Pending.front().Rows);
        TheScript.Pending.pop_front();
        TheScript.ResizedSinceIdle = true;
        return;
    }
    uint32_t burst = TheScript.Pending.front().Burst;
    while (!TheScript.Pending.empty() && TheScript.Pending.front().Burst == burst) {
        const ScriptedKey& key = TheScript.Pending.front();
        for (uint8_t i = 0; i < key.Length; ++i) {
            TheScript.Waiting.push_back({key.Bytes[i], i == 0});
        }
        TheScript.Pending.pop_front();
    }
}

bool ScriptUsedUp() {
    return TheScript.Waiting.empty() && TheScript.Pending.empty();
}

}  // namespace

// --- The front, as the console sees it.

void FrontStart() {}

bool FrontKeyAvailable() {
    if (TheScript.KeyTestsBeforeBreak > 0 && ScriptUsedUp() &&
        --TheScript.KeyTestsBeforeBreak == 0) {
        TheScript.BreakRequested = true;
    }
    if (!TheScript.Waiting.empty()) {
        TheScript.EmptyPolls = 0;
        return true;
    }
    if (ScriptUsedUp() && ++TheScript.EmptyPolls >= PollsBeforeGivingUp) {
        EndRun(KeysUsedUpSignal);
    }
    ReleaseWhenNothingWaits();
    return false;
}

uint8_t FrontReadCharacter() {
    while (TheScript.Waiting.empty() && !TheScript.Pending.empty()) {
        ReleaseWhenNothingWaits();
    }
    if (TheScript.Waiting.empty()) {
        EndRun(KeysUsedUpSignal);
    }
    TheScript.EmptyPolls = 0;
    uint8_t c = TheScript.Waiting.front().Value;
    TheScript.Waiting.pop_front();
    return c;
}

// The idle call comes only from a wait for a key: with the script used up
// inside a run, no key will ever come, so the run ends here at once instead of
// after the poll limit.
void FrontIdle() {
    if (ActiveRun != nullptr && ScriptUsedUp() && !TheScript.ResizedSinceIdle) {
        EndRun(KeysUsedUpSignal);
    }
    TheScript.ResizedSinceIdle = false;
    ReleaseWhenNothingWaits();
    ++TheScript.Clock;
}

// Scripted runs write to files and to devices that never stall: the device
// is waited for alone.
bool FrontWaitForDevice(int fd, int longestWaitMs) {
    if (TheScript.BreakRequested) {
        return false;
    }
    pollfd device{fd, POLLOUT, 0};
    poll(&device, 1, longestWaitMs);
    return true;
}

void FrontDelay(uint16_t milliseconds) {
    TheScript.Clock += milliseconds;
}

uint32_t FrontMilliseconds() {
    return TheScript.Clock;
}

void FrontBell() {
    ++TheScript.Bells;
}

void FrontConsoleText(const char* chars, uint16_t length) {
    TheScript.ConsoleText.append(chars, length);
}

bool FrontBreakRequested() {
    return TheScript.BreakRequested;
}

void FrontExit(uint8_t code) {
    EndRun(code + 1);
}

// --- The test's side.

void ScriptReset(AdapterKind adapter, uint8_t rows, uint8_t videoMode) {
    PcModelReset(adapter, rows, videoMode);
    ConsoleReset();
    TheScript = ScriptState{};
    ScriptSetParams(0, nullptr);
}

void ScriptSetParams(int count, const char* const* params) {
    std::vector<const char*> argv{ProgramName};
    for (int i = 0; i < count; ++i) {
        argv.push_back(params[i]);
    }
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

void ScriptKey(uint8_t code) {
    AddKey(&code, 1);
}

void ScriptExtendedKey(uint8_t scanCode) {
    const uint8_t bytes[2] = {0, scanCode};
    AddKey(bytes, 2);
}

void ScriptResize(uint8_t rows) {
    ScriptedKey resize{{0, 0}, 0, TheScript.NextBurst++, rows};
    TheScript.Pending.push_back(resize);
}

void ScriptText(const char* keys) {
    for (const char* c = keys; *c != '\0'; ++c) {
        ScriptKey(static_cast<uint8_t>(*c));
    }
}

void ScriptBeginTypeAhead() {
    TheScript.InTypeAhead = true;
    TheScript.TypeAheadBurst = TheScript.NextBurst++;
}

void ScriptEndTypeAhead() {
    TheScript.InTypeAhead = false;
}

ScriptOutcome ScriptRun(void (*entry)()) {
    std::jmp_buf here;
    std::jmp_buf* outer = ActiveRun;
    ActiveRun = &here;
    TheScript.EmptyPolls = 0;
    int signal = setjmp(here);
    if (signal == 0) {
        (entry != nullptr ? entry : RunProgram)();
        ActiveRun = outer;
        return {ScriptEnd::Returned, 0};
    }
    ActiveRun = outer;
    if (signal == KeysUsedUpSignal) {
        return {ScriptEnd::KeysUsedUp, 0};
    }
    return {ScriptEnd::Exited, static_cast<uint8_t>(signal - 1)};
}

void ScriptRequestBreak() {
    TheScript.BreakRequested = true;
}

void ScriptWithdrawBreak() {
    TheScript.BreakRequested = false;
}

void ScriptRequestBreakAfter(uint32_t keyTests) {
    TheScript.KeyTestsBeforeBreak = keyTests;
}

uint32_t ScriptClock() {
    return TheScript.Clock;
}
uint32_t ScriptBellCount() {
    return TheScript.Bells;
}
const char* ScriptConsoleText() {
    return TheScript.ConsoleText.c_str();
}
uint32_t ScriptConsoleTextLength() {
    return static_cast<uint32_t>(TheScript.ConsoleText.size());
}

uint32_t ScriptKeysLeft() {
    uint32_t keys = 0;
    for (const ScriptedKey& key : TheScript.Pending) {
        keys += key.Length > 0 ? 1 : 0;
    }
    for (const WaitingByte& waiting : TheScript.Waiting) {
        keys += waiting.StartsKey ? 1 : 0;
    }
    return keys;
}

// --- The screen, 1-based.

uint8_t ScreenChar(uint8_t column, uint8_t row) {
    return LowByte(PcModelCell(column, row));
}
uint8_t ScreenAttr(uint8_t column, uint8_t row) {
    return HighByte(PcModelCell(column, row));
}

void ScreenText(uint8_t column, uint8_t row, uint8_t length, char* out) {
    // Cells follow each other past column 80 onto the next row, as in video RAM.
    uint32_t cell = (row - 1u) * 80u + (column - 1u);
    for (uint8_t i = 0; i < length; ++i, ++cell) {
        out[i] = static_cast<char>(
            ScreenChar(static_cast<uint8_t>(cell % 80 + 1), static_cast<uint8_t>(cell / 80 + 1)));
    }
    out[length] = '\0';
}
