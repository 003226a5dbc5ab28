// Key names and quoted text to BIOS key words, and the feeder's key file.
#include "tests/dos/key_script.h"

#include <sstream>

namespace {

struct NamedKey {
    const char* Name;
    uint16_t KeyWord;
};

// Typed characters carry no scan code: the reader reads only the character
// of a key that has one. Extended keys are their scan code with character 0.
constexpr uint16_t Extended(uint8_t scanCode) {
    return static_cast<uint16_t>(scanCode << 8);
}

const NamedKey Keys[] = {
    {"Esc", 0x011B},
    {"Enter", 0x1C0D},
    {"Space", 0x3920},
    {"Backspace", 0x0E08},
    {"Tab", 0x0F09},
    {"F1", Extended(0x3B)},
    {"Home", Extended(0x47)},
    {"Up", Extended(0x48)},
    {"PgUp", Extended(0x49)},
    {"Left", Extended(0x4B)},
    {"Right", Extended(0x4D)},
    {"End", Extended(0x4F)},
    {"Down", Extended(0x50)},
    {"PgDn", Extended(0x51)},
    {"Ins", Extended(0x52)},
    {"Del", Extended(0x53)},
    {"Shift-F3", Extended(0x56)},
    {"Shift-F5", Extended(0x58)},
    {"Ctrl-F10", Extended(0x67)},
    {"Alt-F1", Extended(0x68)},
    {"Ctrl-PgDn", Extended(0x76)},
    {"Alt-1", Extended(0x78)},
    {"Alt-2", Extended(0x79)},
    {"Alt-3", Extended(0x7A)},
    {"Alt-4", Extended(0x7B)},
    {"Alt-5", Extended(0x7C)},
    {"Alt-6", Extended(0x7D)},
    {"Alt-7", Extended(0x7E)},
    {"Alt-8", Extended(0x7F)},
    {"Alt-9", Extended(0x80)},
    {"Alt-0", Extended(0x81)},
    {"Ctrl-PgUp", Extended(0x84)},
};

}  // namespace

bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>& items, std::string& error) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word == "#") {
            items.push_back({ItemKind::Mark, 0});
            continue;
        }
        if (word == "#busy") {
            items.push_back({ItemKind::BusyMark, 0});
            continue;
        }
        if (word == "Break") {
            items.push_back({ItemKind::Break, 0});
            continue;
        }
        if (word.size() >= 3 && word.front() == '\'' && word.back() == '\'') {
            for (size_t i = 1; i + 1 < word.size(); ++i) {
                items.push_back({ItemKind::Key, static_cast<uint8_t>(word[i])});
            }
            continue;
        }
        bool known = false;
        for (const NamedKey& key : Keys) {
            if (word == key.Name) {
                items.push_back({ItemKind::Key, key.KeyWord});
                known = true;
                break;
            }
        }
        if (!known) {
            error = "unknown key \"" + word + "\"";
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> KeyFileBytes(const std::vector<ScriptItem>& items, bool fiftyRows) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(fiftyRows ? 1 : 0)};
    for (const ScriptItem& item : items) {
        bytes.push_back(static_cast<uint8_t>(item.Kind));
        bytes.push_back(static_cast<uint8_t>(item.KeyWord & 0xFF));
        bytes.push_back(static_cast<uint8_t>(item.KeyWord >> 8));
    }
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}
