// The key scripts of the DOSBox scenarios: what the key feeder types, in the
// form both sides take. A script is a list of items: a key (the BIOS key
// word, scan code high and character low), a snapshot mark, or Ctrl-Break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ItemKind : uint8_t { End = 0, Key = 1, Mark = 2, Break = 3, BusyMark = 4, HeldMark = 5 };

// The BIOS ticks (1193182 / 65536 a second) that cover a 2-second message:
// a held mark is taken that many ticks after the key before it.
constexpr uint16_t HeldMessageTicks =
    static_cast<uint16_t>((2000ull * 1193182 + 65536ull * 1000 - 1) / (65536ull * 1000));

struct ScriptItem {
    ItemKind Kind;
    uint16_t KeyWord;  // Key; the ticks of a HeldMark
};

// Parses "PgDn # 'abc' Enter Alt-1 Break Esc": key names, quoted text typed
// character by character, # for a snapshot when the program next waits for a
// key, #busy for one at its next poll (a wait without the idle call), #held
// for one taken while the message that the key before it brought up still
// shows, at its last tick on a PC, Break for Ctrl-Break. False with `error` naming the word it does
// not know.
bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>& items, std::string& error);

// The feeder's key file: the flags byte (bit 0: the 8x8 font, which gives 50
// rows on a VGA and 43 on an EGA), then three bytes an item, then an end item.
std::vector<uint8_t> KeyFileBytes(const std::vector<ScriptItem>& items, bool smallFont);
