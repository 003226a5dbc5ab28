// The key feeder's snapshot file, written by FEEDKEYS.COM in DOSBox and by the
// host's run of the same script: a flags byte, then one record a snapshot
// with the cursor, the video mode, the exit code (at the end), the blink
// switch (where the adapter tells it) and the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SnapshotFlags : uint8_t { BufferOverflowed = 1, ScriptRanOut = 2, BreakVectorLeft = 4 };

struct Snapshot {
    char Kind;  // 'S' a mark, 'X' the end of the program
    uint8_t Rows;
    uint8_t CursorColumn0;
    uint8_t CursorRow0;
    uint8_t CursorStart;
    uint8_t CursorEnd;
    uint8_t VideoMode;
    uint8_t ExitCode;            // 'X' only
    uint8_t Blink;               // 1 blink, 0 bright background, BlinkUnknown
    std::vector<uint8_t> Cells;  // Rows * 160 bytes: character, attribute
};

struct SnapshotFile {
    uint8_t Flags = 0;
    std::vector<Snapshot> Snapshots;
};

constexpr uint8_t MaxSnapshotRows = 50;
// Only a VGA's attribute controller can be read back.
constexpr uint8_t BlinkUnknown = 0xFF;

std::vector<uint8_t> SnapshotBytes(const SnapshotFile& file);
// False with `error` when the bytes are not a whole snapshot file.
bool ParseSnapshots(const std::vector<uint8_t>& bytes, SnapshotFile& file, std::string& error);

// The differences between what the host gives and what DOS gave, one line
// each (at most `limit` cell lines per snapshot); empty when they agree.
std::vector<std::string> CompareSnapshots(const SnapshotFile& host, const SnapshotFile& dos,
                                          size_t limit);
