// Terminfo key names and the PC scan codes they stand for.
#include "platform/host/terminal/term_key_names.h"

#include <cstring>

#include "platform/key_codes.h"

namespace {

// "kf1" .. "kf63": terminfo's name of function key `number`.
const char* FunctionKeyName(int number) {
    static const char names[63][5] = {
        "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11",
        "kf12", "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22",
        "kf23", "kf24", "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33",
        "kf34", "kf35", "kf36", "kf37", "kf38", "kf39", "kf40", "kf41", "kf42", "kf43", "kf44",
        "kf45", "kf46", "kf47", "kf48", "kf49", "kf50", "kf51", "kf52", "kf53", "kf54", "kf55",
        "kf56", "kf57", "kf58", "kf59", "kf60", "kf61", "kf62", "kf63"};
    return names[number - 1];
}

}  // namespace

void AddDescribedKeys(KeyDecoder& decoder, CapabilityString stringOf, bool linuxConsole) {
    // The Linux console sends Shift-F1..F10 as its F11..F20 (kf11..kf20), not
    // as the kf13.. of the xterm convention. Added first, these win over the
    // entries below that name the same bytes (its F11 and F12 are Shift-F1
    // and Shift-F2).
    if (linuxConsole) {
        for (int i = 0; i < 10; ++i) {
            if (const char* s = stringOf(FunctionKeyName(11 + i))) {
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
            const char* s = stringOf(FunctionKeyName(group.FirstNumber + i));
            if (s != nullptr && (group.FirstNumber == 1 || std::strchr(s, ';') != nullptr)) {
                KeyDecoderAddSequence(decoder, s, static_cast<uint8_t>(group.FirstScan + i));
            }
        }
    }
}
