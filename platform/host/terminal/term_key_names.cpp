// Terminfo key names and the PC scan codes they stand for.
#include "platform/host/terminal/term_key_names.h"

#include <cstdio>
#include <cstring>

void AddDescribedKeys(KeyDecoder& decoder, CapabilityString stringOf, bool linuxConsole) {
    // The Linux console sends Shift-F1..F10 as its F11..F20 (kf11..kf20), not
    // as the kf13.. of the xterm convention. Added first, these win over the
    // entries below that name the same bytes (its F11 and F12 are Shift-F1
    // and Shift-F2).
    if (linuxConsole) {
        for (int i = 0; i < 10; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "kf%d", 11 + i);
            if (const char* s = stringOf(name)) {
                KeyDecoderAddSequence(decoder, s, static_cast<uint8_t>(0x54 + i));
            }
        }
    }
    struct Described {
        const char* Name;
        uint8_t ScanCode;
    };
    static const Described described[] = {
        {"khome", 0x47}, {"kend", 0x4F},  {"kpp", 0x49},   {"knp", 0x51},   {"kich1", 0x52},
        {"kdch1", 0x53}, {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcub1", 0x4B}, {"kcuf1", 0x4D},
        {"kcbt", 0x0F},  {"kf11", 0x85},  {"kf12", 0x86},  {"kNXT5", 0x76}, {"kPRV5", 0x84},
        {"kHOM5", 0x77}, {"kEND5", 0x75}, {"kLFT5", 0x73}, {"kRIT5", 0x74}, {"kUP5", 0x8D},
        {"kDN5", 0x91},  {"kNXT3", 0xA1}, {"kPRV3", 0x99}, {"kHOM3", 0x97}, {"kEND3", 0x9F},
        {"kUP3", 0x98},  {"kDN3", 0xA0},  {"kLFT3", 0x9B}, {"kRIT3", 0x9D},
    };
    for (const Described& d : described) {
        if (const char* s = stringOf(d.Name)) {
            KeyDecoderAddSequence(decoder, s, d.ScanCode);
        }
    }
    // F1..F10 plain, then with Shift (kf13..), Ctrl (kf25..) and Alt (kf49..)
    // as xterm numbers them. Those come with a modifier parameter (";2");
    // without one, kf13.. are a terminal's own F13.. keys (the linux console's
    // and rxvt's Shift-F3..), which the decoder already knows.
    static const struct {
        int FirstNumber;
        uint8_t FirstScan;
    } functionGroups[] = {{1, 0x3B}, {13, 0x54}, {25, 0x5E}, {49, 0x68}};
    for (const auto& group : functionGroups) {
        for (int i = 0; i < 10; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "kf%d", group.FirstNumber + i);
            const char* s = stringOf(name);
            if (s != nullptr && (group.FirstNumber == 1 || std::strchr(s, ';') != nullptr)) {
                KeyDecoderAddSequence(decoder, s, static_cast<uint8_t>(group.FirstScan + i));
            }
        }
    }
}
