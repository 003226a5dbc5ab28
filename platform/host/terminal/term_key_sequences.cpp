// The key sequences the decoder knows of itself: those of xterm and its
// descendants (CSI and SS3 forms with modifier parameters), tmux and screen,
// the linux console and rxvt.
#include "platform/host/terminal/term_key_sequences.h"

#include "platform/key_codes.h"

namespace key_sequences {
namespace {

// The keys that take modifiers, with their scan codes plain, with Shift, with
// Ctrl and with Alt (the PC keyboard's codes; Shift leaves the cursor keys as
// they are).
enum Named : uint8_t { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };

struct NamedCodes {
    uint8_t Plain, Shift, Ctrl, Alt;
};

NamedCodes CodesOf(uint8_t key) {
    static const NamedCodes fixed[] = {
        {ScanCode::Up, ScanCode::Up, ScanCode::CtrlUp, ScanCode::AltUp},
        {ScanCode::Down, ScanCode::Down, ScanCode::CtrlDown, ScanCode::AltDown},
        {ScanCode::Left, ScanCode::Left, ScanCode::CtrlLeft, ScanCode::AltLeft},
        {ScanCode::Right, ScanCode::Right, ScanCode::CtrlRight, ScanCode::AltRight},
        {ScanCode::Home, ScanCode::Home, ScanCode::CtrlHome, ScanCode::AltHome},
        {ScanCode::End, ScanCode::End, ScanCode::CtrlEnd, ScanCode::AltEnd},
        {ScanCode::PgUp, ScanCode::PgUp, ScanCode::CtrlPgUp, ScanCode::AltPgUp},
        {ScanCode::PgDn, ScanCode::PgDn, ScanCode::CtrlPgDn, ScanCode::AltPgDn},
        {ScanCode::Ins, ScanCode::Ins, ScanCode::CtrlIns, ScanCode::AltIns},
        {ScanCode::Del, ScanCode::Del, ScanCode::CtrlDel, ScanCode::AltDel},
    };
    if (key < F1) {
        return fixed[key];
    }
    uint8_t f = static_cast<uint8_t>(key - F1);  // 0 for F1
    if (f < 10) {
        return {static_cast<uint8_t>(ScanCode::F1 + f), static_cast<uint8_t>(ScanCode::ShiftF1 + f),
                static_cast<uint8_t>(ScanCode::CtrlF1 + f),
                static_cast<uint8_t>(ScanCode::AltF1 + f)};
    }
    f = static_cast<uint8_t>(f - 10);  // F11, F12
    return {static_cast<uint8_t>(ScanCode::F11 + f), static_cast<uint8_t>(ScanCode::ShiftF11 + f),
            static_cast<uint8_t>(ScanCode::CtrlF11 + f),
            static_cast<uint8_t>(ScanCode::AltF11 + f)};
}

// `modifiers` is xterm's parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
int NamedKey(uint8_t key, uint32_t modifiers) {
    NamedCodes codes = CodesOf(key);
    uint32_t bits = modifiers > 1 ? modifiers - 1 : 0;
    if (bits & 4) {
        return Extended(codes.Ctrl);
    }
    if (bits & (2 | 8)) {
        return Extended(codes.Alt);
    }
    if (bits & 1) {
        return Extended(codes.Shift);
    }
    return Extended(codes.Plain);
}

}  // namespace

int AltKey(uint8_t c) {
    static const char rows[3][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const uint8_t rowStart[3] = {ScanCode::AltQ, ScanCode::AltA, ScanCode::AltZ};
    if (c >= 'A' && c <= 'Z') {
        c = static_cast<uint8_t>(c - 'A' + 'a');
    }
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; rows[row][i] != 0; ++i) {
            if (rows[row][i] == c) {
                return Extended(static_cast<uint8_t>(rowStart[row] + i));
            }
        }
    }
    if (c >= '1' && c <= '9') {
        return Extended(static_cast<uint8_t>(ScanCode::Alt1 + (c - '1')));
    }
    switch (c) {
        case '0':
            return Extended(ScanCode::Alt0);
        case '-':
            return Extended(ScanCode::AltMinus);
        case '=':
            return Extended(ScanCode::AltEquals);
        case '[':
            return Extended(ScanCode::AltLeftBracket);
        case ']':
            return Extended(ScanCode::AltRightBracket);
        case ';':
            return Extended(ScanCode::AltSemicolon);
        case '\'':
            return Extended(ScanCode::AltQuote);
        case '`':
            return Extended(ScanCode::AltBackquote);
        case '\\':
            return Extended(ScanCode::AltBackslash);
        case ',':
            return Extended(ScanCode::AltComma);
        case '.':
            return Extended(ScanCode::AltPeriod);
        case '/':
            return Extended(ScanCode::AltSlash);
        default:
            return NoKey;
    }
}

int PlainKey(uint8_t c) {
    switch (c) {
        case 0:
            return NoKey;  // Ctrl-@ has no console character
        case '\n':
            return '\r';
        case 0x7F:
            return '\b';
        default:
            return c;
    }
}

namespace {

// Numeric parameters of a CSI or SS3 body: "1;5" gives {1, 5}. Missing ones are 0.
struct Parameters {
    uint32_t Value[4];
    uint8_t Count;
    bool Private;  // a '<', '=', '>' or '?' marker: a report, not a key
};

Parameters ParseParameters(const uint8_t* body, size_t length) {
    Parameters p{{0, 0, 0, 0}, 0, false};
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = body[i];
        if (c >= '0' && c <= '9') {
            if (p.Count == 0) {
                p.Count = 1;
            }
            if (p.Count <= 4 && p.Value[p.Count - 1] < 100000) {
                p.Value[p.Count - 1] = p.Value[p.Count - 1] * 10 + (c - '0');
            }
        } else if (c == ';' || c == ':') {
            if (p.Count == 0) {
                p.Count = 1;
            }
            if (p.Count < 255) {
                ++p.Count;
            }
        } else {
            p.Private = true;
        }
    }
    return p;
}

uint32_t Param(const Parameters& p, uint8_t index, uint32_t missing) {
    if (index >= p.Count || index >= 4 || p.Value[index] == 0) {
        return missing;
    }
    return p.Value[index];
}

// The letter finals shared by CSI and SS3: cursor keys, Home/End, F1..F4.
int LetterKey(uint8_t final, uint32_t modifiers) {
    switch (final) {
        case 'A':
            return NamedKey(Up, modifiers);
        case 'B':
            return NamedKey(Down, modifiers);
        case 'C':
            return NamedKey(Right, modifiers);
        case 'D':
            return NamedKey(Left, modifiers);
        case 'H':
            return NamedKey(Home, modifiers);
        case 'F':
            return NamedKey(End, modifiers);
        case 'P':
            return NamedKey(F1, modifiers);
        case 'Q':
            return NamedKey(F1 + 1, modifiers);
        case 'R':
            return NamedKey(F1 + 2, modifiers);
        case 'S':
            return NamedKey(F1 + 3, modifiers);
        case 'a':
            return NamedKey(Up, 1);  // rxvt: Shift with the cursor keys
        case 'b':
            return NamedKey(Down, 1);
        case 'c':
            return NamedKey(Right, 1);
        case 'd':
            return NamedKey(Left, 1);
        default:
            return NoKey;
    }
}

// xterm's modifyOtherKeys: CSI 27 ; modifiers ; character ~, with the
// modifier bits (xterm's parameter less one) already taken out.
int ModifiedCharacterKey(const Parameters& p, uint32_t bits) {
    uint32_t c = Param(p, 2, 0);
    if (c == 0 || c > 0x7E) {
        return NoKey;
    }
    if (bits & (2 | 8)) {
        return AltKey(static_cast<uint8_t>(c));
    }
    if ((bits & 4) && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
        return static_cast<int>((c | 0x20) - 'a' + 1);
    }
    return PlainKey(static_cast<uint8_t>(c));
}

// The function keys by their CSI number: F1..F12 as 11..15, 17..21, 23, 24.
// The linux console and rxvt send Shift-F1..F10 as their F11..F20: Shift-F1
// and Shift-F2 cannot be told from F11 and F12 here (the front adds them
// where TERM says linux), the rest are 25, 26, 28, 29, 31..34.
int FunctionKeyNumbered(uint32_t number, uint32_t modifiers) {
    static const uint8_t functionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (uint8_t i = 0; i < 12; ++i) {
        if (number == functionNumbers[i]) {
            return NamedKey(static_cast<uint8_t>(F1 + i), modifiers);
        }
    }
    static const uint8_t shiftedNumbers[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (uint8_t i = 0; i < 8; ++i) {
        if (number == shiftedNumbers[i]) {
            return NamedKey(static_cast<uint8_t>(F1 + 2 + i), 1 + 1);
        }
    }
    return NoKey;
}

// CSI n ~ and the rxvt forms with ^ (Ctrl), $ (Shift) and @ (Ctrl-Shift).
int TildeKey(const Parameters& p, uint8_t final) {
    uint32_t number = Param(p, 0, 0);
    uint32_t modifiers = Param(p, 1, 1);
    uint32_t bits = modifiers - 1;
    if (final == '^') {
        bits |= 4;
    } else if (final == '$') {
        bits |= 1;
    } else if (final == '@') {
        bits |= 4 | 1;
    }
    modifiers = bits + 1;
    if (number == 27 && final == '~') {
        return ModifiedCharacterKey(p, bits);
    }
    switch (number) {
        case 1:
        case 7:
            return NamedKey(Home, modifiers);
        case 2:
            return NamedKey(Ins, modifiers);
        case 3:
            return NamedKey(Del, modifiers);
        case 4:
        case 8:
            return NamedKey(End, modifiers);
        case 5:
            return NamedKey(PgUp, modifiers);
        case 6:
            return NamedKey(PgDn, modifiers);
        default:
            return FunctionKeyNumbered(number, modifiers);
    }
}

// ESC [ ...: the bytes after the '['.
Outcome ClassifyCsi(const uint8_t* body, size_t length) {
    if (length == 0) {
        return {Verdict::More, NoKey};
    }
    if (body[0] == '[') {
        // The linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
        if (length == 1) {
            return {Verdict::More, NoKey};
        }
        uint8_t c = body[1];
        if (c >= 'A' && c <= 'E') {
            return {Verdict::Done, NamedKey(static_cast<uint8_t>(F1 + (c - 'A')), 1)};
        }
        return {IsControl(c) ? Verdict::Reject : Verdict::Done, NoKey};
    }
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = body[i];
        if (IsControl(c)) {
            return {Verdict::Reject, NoKey};
        }
        if (c >= 0x40 || c == '$') {  // rxvt ends its shifted keys with $
            if (i + 1 != length) {
                return {Verdict::Done, NoKey};  // cannot happen: the caller stops at a final
            }
            Parameters p = ParseParameters(body, i);
            if (p.Private) {
                return {Verdict::Done, NoKey};
            }
            if (c == '~' || c == '^' || c == '$' || c == '@') {
                return {Verdict::Done, TildeKey(p, c)};
            }
            if (c == 'Z') {
                return {Verdict::Done, Extended(ScanCode::ShiftTab)};
            }
            uint32_t modifiers = Param(p, 1, 1);
            if (p.Count == 1 && Param(p, 0, 1) > 1) {
                modifiers = Param(p, 0, 1);
            }
            return {Verdict::Done, LetterKey(c, modifiers)};
        }
    }
    return {Verdict::More, NoKey};
}

// ESC O ...: the bytes after the 'O'.
Outcome ClassifySs3(const uint8_t* body, size_t length) {
    uint32_t modifiers = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = body[i];
        if (IsControl(c)) {
            return {Verdict::Reject, NoKey};
        }
        if (c >= '0' && c <= '9') {
            if (modifiers < 1000) {
                modifiers = modifiers * 10 + (c - '0');
            }
            continue;
        }
        if (c == ';') {
            modifiers = 0;
            continue;
        }
        if (modifiers == 0) {
            modifiers = 1;
        }
        switch (c) {
            case 'M':
                return {Verdict::Done, '\r'};  // keypad Enter
            case 'X':
                return {Verdict::Done, '='};
            case 'j':
                return {Verdict::Done, '*'};
            case 'k':
                return {Verdict::Done, '+'};
            case 'l':
                return {Verdict::Done, ','};
            case 'm':
                return {Verdict::Done, '-'};
            case 'n':
                return {Verdict::Done, '.'};
            case 'o':
                return {Verdict::Done, '/'};
            case 'a':
                return {Verdict::Done, NamedKey(Up, 1 + 4)};  // rxvt: Ctrl with the cursor keys
            case 'b':
                return {Verdict::Done, NamedKey(Down, 1 + 4)};
            case 'c':
                return {Verdict::Done, NamedKey(Right, 1 + 4)};
            case 'd':
                return {Verdict::Done, NamedKey(Left, 1 + 4)};
            default:
                break;
        }
        if (c >= 'p' && c <= 'y') {
            return {Verdict::Done, '0' + (c - 'p')};  // keypad digits
        }
        return {Verdict::Done, LetterKey(c, modifiers)};
    }
    return {Verdict::More, NoKey};
}

}  // namespace

Outcome ClassifyEscape(const uint8_t* p, size_t n) {
    if (n == 1) {
        return {Verdict::More, NoKey};
    }
    uint8_t second = p[1];
    if (second == '[') {
        return ClassifyCsi(p + 2, n - 2);
    }
    if (second == 'O') {
        return n == 2 ? Outcome{Verdict::More, NoKey} : ClassifySs3(p + 2, n - 2);
    }
    switch (second) {
        case '\r':
        case '\n':
            return {Verdict::Done, Extended(ScanCode::AltEnter)};
        case 0x7F:
        case '\b':
            return {Verdict::Done, Extended(ScanCode::AltBackspace)};
        case '\t':
            return {Verdict::Done, Extended(ScanCode::AltTab)};
        default:
            break;
    }
    if (second == Esc && n > 2 && (p[2] == '[' || p[2] == 'O')) {
        // rxvt sends Alt with a cursor or function key as ESC before the
        // key's own sequence: the key comes through without its Alt.
        return ClassifyEscape(p + 1, n - 1);
    }
    if (second == Esc && n == 2) {
        return {Verdict::More, NoKey};
    }
    if (IsControl(second)) {
        return {Verdict::EscThenRest, NoKey};
    }
    return {Verdict::Done, AltKey(second)};
}

}  // namespace key_sequences
