// Key names and quoted text to BIOS key words, and the feeder's key file.
#include "tests/dos/key_script.h"

#include <sstream>

#include "platform/key_codes.h"

namespace {

// Turns the words of a script into ScriptItems, in order, and such items into the bytes of the key
// file. ParseKeyScript tries the marks and Break first, then quoted text, and looks up what is
// left in the Keys table. KeyFileBytes writes kinds and key words as they stand, without checking
// them. Neither keeps anything from one call to the next.
struct NamedKey {
    const char* Name;
    uint16_t KeyWord;
};

// Typed characters carry no scan code: the reader reads only the character
// of a key that has one. Extended keys are their scan code with character 0.
constexpr uint16_t Extended(unsigned scanCode) {
    // 51h becomes 5100h; bits of a scan code above FFh would be lost in the cast.
    return static_cast<uint16_t>(scanCode << 8);
}

const NamedKey Keys[] = {
    {"Esc", EscKey},
    {"Enter", EnterKey},
    {"Space", SpaceKey},
    {"Backspace", BackspaceKey},
    {"F1", Extended(ScanCode::F1)},
    {"Home", Extended(ScanCode::Home)},
    {"Up", Extended(ScanCode::Up)},
    {"PgUp", Extended(ScanCode::PgUp)},
    {"Left", Extended(ScanCode::Left)},
    {"Right", Extended(ScanCode::Right)},
    {"End", Extended(ScanCode::End)},
    {"Down", Extended(ScanCode::Down)},
    {"PgDn", Extended(ScanCode::PgDn)},
    {"Ins", Extended(ScanCode::Ins)},
    {"Del", Extended(ScanCode::Del)},
    {"Shift-F3", Extended(ScanCode::ShiftF3)},
    {"Shift-F5", Extended(ScanCode::ShiftF5)},
    {"Ctrl-F10", Extended(ScanCode::CtrlF10)},
    {"Ctrl-PgUp", Extended(ScanCode::CtrlPgUp)},
    {"Ctrl-PgDn", Extended(ScanCode::CtrlPgDn)},
    {"Alt-1", Extended(ScanCode::Alt1)},
    {"Alt-2", Extended(ScanCode::Alt2)},
    {"Alt-3", Extended(ScanCode::Alt1 + 2)},
    {"Alt-0", Extended(ScanCode::Alt0)},
};

}  // namespace

// Appends to items and does not clear them, so after a failure they hold what came before the
// unknown word. error is set only on failure.
bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>& items, std::string& error) {
    std::istringstream words(text);
    std::string word;
    // Words are split at white space before quotes are looked at, so quoted text cannot hold a
    // space; the name Space types one. A blank script gives no items and succeeds.
    while (words >> word) {
        if (word == "#") {
            items.push_back({ItemKind::Mark, 0});
            continue;
        }
        if (word == "#busy") {
            items.push_back({ItemKind::BusyMark, 0});
            continue;
        }
        if (word == "#held") {
            items.push_back({ItemKind::HeldMark, HeldMessageTicks});
            continue;
        }
        if (word == "Break") {
            items.push_back({ItemKind::Break, 0});
            continue;
        }
        // Needs at least one character between the quotes; a lone quote or an empty pair goes on
        // to the table and is refused there.
        if (word.size() >= 3 && word.front() == '\'' && word.back() == '\'') {
            for (size_t i = 1; i + 1 < word.size(); ++i) {
                // Through uint8_t a byte such as E9h becomes the key word 00E9h even where char is
                // signed.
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

std::vector<uint8_t> KeyFileBytes(const std::vector<ScriptItem>& items, bool smallFont) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(smallFont ? 1 : 0)};
    for (const ScriptItem& item : items) {
        bytes.push_back(static_cast<uint8_t>(item.Kind));
        bytes.push_back(static_cast<uint8_t>(item.KeyWord & 0xFF));
        bytes.push_back(static_cast<uint8_t>(item.KeyWord >> 8));
    }
    // ItemKind::End is 0, so three zeros are a whole end item. It is written for an empty script
    // too, which gives four bytes.
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}
