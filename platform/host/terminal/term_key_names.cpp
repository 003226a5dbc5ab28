// Terminfo key names and the PC scan codes they stand for.
#include "platform/host/terminal/term_key_names.h"

#include <cstdio>
#include <cstring>

#include "platform/key_codes.h"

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
                KeyDecoderAddSequence(decoder, s, static_cast<uint8_t>(ScanCode::ShiftF1 + i));
            }
        }
    }
    struct Described {
        const char* Name;
        uint8_t ScanCode;
    };
    static const Described described[] = {
        {"khome", ScanCode::Home},      {"kend", ScanCode::End},
        {"kpp", ScanCode::PgUp},        {"knp", ScanCode::PgDn},
        {"kich1", ScanCode::Ins},       {"kdch1", ScanCode::Del},
        {"kcuu1", ScanCode::Up},        {"kcud1", ScanCode::Down},
        {"kcub1", ScanCode::Left},      {"kcuf1", ScanCode::Right},
        {"kcbt", ScanCode::ShiftTab},   {"kf11", ScanCode::F11},
        {"kf12", ScanCode::F12},        {"kNXT5", ScanCode::CtrlPgDn},
        {"kPRV5", ScanCode::CtrlPgUp},  {"kHOM5", ScanCode::CtrlHome},
        {"kEND5", ScanCode::CtrlEnd},   {"kLFT5", ScanCode::CtrlLeft},
        {"kRIT5", ScanCode::CtrlRight}, {"kUP5", ScanCode::CtrlUp},
        {"kDN5", ScanCode::CtrlDown},   {"kNXT3", ScanCode::AltPgDn},
        {"kPRV3", ScanCode::AltPgUp},   {"kHOM3", ScanCode::AltHome},
        {"kEND3", ScanCode::AltEnd},    {"kUP3", ScanCode::AltUp},
        {"kDN3", ScanCode::AltDown},    {"kLFT3", ScanCode::AltLeft},
        {"kRIT3", ScanCode::AltRight},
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
    } functionGroups[] = {
        {1, ScanCode::F1}, {13, ScanCode::ShiftF1}, {25, ScanCode::CtrlF1}, {49, ScanCode::AltF1}};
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
