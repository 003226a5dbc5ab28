// The feeder's rules over the PC model (see tests/dos/feeder.asm): a poll
// that finds the buffer empty takes a busy mark and types the next key for the
// poll after it, a read that would wait types it at once, a mark is taken at
// an idle call with the buffer empty or at a read that would wait, and
// Ctrl-Break empties the buffer and leaves the word 0000h in it. A held mark
// is taken when the program next waits (the message it holds), or at a read
// or idle call before that; polls pass it by. A script that runs out types
// Esc at an idle call and N at a read, and the file says so.
#include "tests/dos/feeder_front.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/bios.h"
#include "platform/host/front.h"
#include "platform/host/pc_model.h"
#include "tests/dos/byte_files.h"
#include "tests/dos/snapshot_file.h"

namespace {

// The BIOS buffer holds 15 keys.
constexpr size_t BufferKeys = 15;
// A program that polls this often without being given a key would poll for
// ever under the feeder too (a mark where it waits without the idle call).
constexpr uint32_t PollsBeforeGivingUp = 5000000;

struct FeederState {
    std::vector<ScriptItem> Items;
    size_t Next = 0;
    std::deque<uint16_t> Buffer;  // the BIOS keyboard buffer
    bool ScanCodePending = false;
    uint8_t PendingScanCode = 0;
    bool BreakRequested = false;
    uint32_t Clock = 0;
    uint32_t PollsWithoutKey = 0;
    uint8_t StartCursorStart = 0;
    uint8_t StartCursorEnd = 0;
    SnapshotFile Snapshots;
    std::string SnapshotPath;
};

FeederState Feeder;

ItemKind NextKind() {
    return Feeder.Next < Feeder.Items.size() ? Feeder.Items[Feeder.Next].Kind : ItemKind::End;
}

void StuffKey(uint16_t keyWord) {
    Feeder.PollsWithoutKey = 0;
    if (Feeder.Buffer.size() < BufferKeys) {
        Feeder.Buffer.push_back(keyWord);
    }
}

void TakeSnapshot(char kind, uint8_t exitCode) {
    Snapshot s;
    s.Kind = kind;
    s.Rows = PcModelRows() > MaxSnapshotRows ? MaxSnapshotRows : PcModelRows();
    s.CursorColumn0 = PcModelCursorColumn0();
    s.CursorRow0 = PcModelCursorRow0();
    s.CursorStart = PcModelCursorStart();
    s.CursorEnd = PcModelCursorEnd();
    s.VideoMode = PcModelVideoMode();
    s.ExitCode = exitCode;
    s.Blink = PcModelAdapter() == AdapterKind::Vga ? (PcModelBlinkEnabled() ? 1 : 0) : BlinkUnknown;
    const uint8_t* ram = PcModelVideoRam(PcModelDisplaySegment());
    s.Cells.assign(ram, ram + size_t{s.Rows} * 160);
    Feeder.Snapshots.Snapshots.push_back(s);
}

void DoBreak() {
    Feeder.Buffer.clear();
    Feeder.BreakRequested = true;
    StuffKey(0x0000);
}

void FeedForPoll() {
    while (NextKind() == ItemKind::BusyMark) {
        TakeSnapshot('S', 0);
        ++Feeder.Next;
    }
    switch (NextKind()) {
        case ItemKind::Key:
            StuffKey(Feeder.Items[Feeder.Next++].KeyWord);
            break;
        case ItemKind::Break:
            DoBreak();
            ++Feeder.Next;
            break;
        default:
            if (++Feeder.PollsWithoutKey >= PollsBeforeGivingUp) {
                std::fprintf(stderr, "the program polls for keys without end (#busy?)\n");
                std::_Exit(3);
            }
            break;
    }
}

bool IsMark(ItemKind kind) {
    return kind == ItemKind::Mark || kind == ItemKind::BusyMark || kind == ItemKind::HeldMark;
}

void FeedForRead() {
    while (IsMark(NextKind())) {
        TakeSnapshot('S', 0);
        ++Feeder.Next;
    }
    switch (NextKind()) {
        case ItemKind::Key:
            StuffKey(Feeder.Items[Feeder.Next++].KeyWord);
            break;
        case ItemKind::Break:
            DoBreak();
            ++Feeder.Next;
            break;
        default:
            Feeder.Snapshots.Flags |= ScriptRanOut;
            StuffKey(0x314E);  // N
            break;
    }
}

void FeedAtIdle() {
    if (!Feeder.Buffer.empty()) {
        return;
    }
    while (NextKind() == ItemKind::Mark || NextKind() == ItemKind::HeldMark) {
        TakeSnapshot('S', 0);
        ++Feeder.Next;
    }
    if (NextKind() == ItemKind::End) {
        Feeder.Snapshots.Flags |= ScriptRanOut;
        StuffKey(0x011B);  // Esc
    }
}

}  // namespace

void FeederFrontSetUp(const std::vector<ScriptItem>& items, const std::string& snapshotPath) {
    Feeder = FeederState{};
    Feeder.Items = items;
    Feeder.SnapshotPath = snapshotPath;
}

// --- The front, as the console sees it.

void FrontStart() {
    Feeder.StartCursorStart = PcModelCursorStart();
    Feeder.StartCursorEnd = PcModelCursorEnd();
}

// The console's key test (int 16h AH=01h): the pending scan code of an
// extended key counts, then the buffer.
bool FrontKeyAvailable() {
    if (Feeder.ScanCodePending || !Feeder.Buffer.empty()) {
        return true;
    }
    FeedForPoll();
    return false;
}

// The console's read (int 16h AH=00h): an extended key gives 0 and then its
// scan code.
uint8_t FrontReadCharacter() {
    if (Feeder.ScanCodePending) {
        Feeder.ScanCodePending = false;
        return Feeder.PendingScanCode;
    }
    if (Feeder.Buffer.empty()) {
        FeedForRead();
    }
    if (Feeder.Buffer.empty()) {
        std::fprintf(stderr, "the keyboard buffer is full of nothing\n");
        std::_Exit(3);
    }
    uint16_t keyWord = Feeder.Buffer.front();
    Feeder.Buffer.pop_front();
    if (LowByte(keyWord) == 0) {
        Feeder.ScanCodePending = true;
        Feeder.PendingScanCode = HighByte(keyWord);
    }
    return LowByte(keyWord);
}

void FrontIdle() {
    FeedAtIdle();
    ++Feeder.Clock;
}

// The printer of a host run is a plain file, which takes bytes at once; a
// Ctrl-Break stops the writes as on the terminal front.
bool FrontWaitForDevice(int fd, int longestWaitMs) {
    if (Feeder.BreakRequested) {
        return false;
    }
    pollfd device{fd, POLLOUT, 0};
    poll(&device, 1, longestWaitMs);
    return true;
}

void FrontDelay(uint16_t milliseconds) {
    if (NextKind() == ItemKind::HeldMark) {
        TakeSnapshot('S', 0);
        ++Feeder.Next;
    }
    Feeder.Clock += milliseconds;
}

uint32_t FrontMilliseconds() {
    return Feeder.Clock;
}

void FrontBell() {}

void FrontConsoleText(const char*, uint16_t) {}

bool FrontBreakRequested() {
    return Feeder.BreakRequested;
}

// A PC's reader ended by Ctrl-Break gives the cursor back the shape it found
// at start, which a host's terminal front does for its own terminal.
void FrontExit(uint8_t code) {
    if (Feeder.BreakRequested) {
        Registers regs = {0x0100, 0, MakeWord(Feeder.StartCursorStart, Feeder.StartCursorEnd), 0};
        VideoBios(regs);
    }
    TakeSnapshot('X', code);
    std::vector<uint8_t> bytes = SnapshotBytes(Feeder.Snapshots);
    std::string error;
    if (!WriteBytes(Feeder.SnapshotPath, bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(2);
    }
    std::_Exit(0);
}
