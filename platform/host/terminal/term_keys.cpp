// The terminal key decoder. Knows the key sequences of xterm and its
// descendants (CSI and SS3 forms with modifier parameters), tmux and screen,
// the linux console and rxvt, plus any sequences added from the terminal's
// description at run time.
#include "platform/host/terminal/term_keys.h"

#include <cstring>

#include "platform/host/terminal/term_glyphs.h"
#include "platform/key_codes.h"

namespace {

constexpr uint8_t Esc = 0x1B;

// A decoded key: 1..255 a typed character, ExtendedBase + scan an extended key,
// NoKey nothing to deliver.
constexpr int NoKey = 0;
constexpr int ExtendedBase = 0x100;

constexpr int Extended(uint8_t scan) {
    return ExtendedBase + scan;
}

enum class Verdict : uint8_t {
    More,         // the sequence may go on
    Done,         // complete: deliver the key (NoKey: drop it)
    Reject,       // the last byte cannot belong: drop the rest, decode the last byte anew
    EscThenRest,  // an Esc, then the bytes after it decoded anew
};

struct Outcome {
    Verdict Kind;
    int Key;
};

// The keys that take modifiers, with their scan codes plain, with Shift, with
// Ctrl and with Alt (the PC keyboard's codes; Shift leaves the cursor keys as
// they are).
enum Named : uint8_t { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };
constexpr uint8_t NamedCount = F1 + 12;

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

// Alt with a typed character: the scan code of the key that carries it.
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

// A byte typed on its own (not after ESC, not part of UTF-8).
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

bool IsControl(uint8_t c) {
    return c < 0x20 || c >= 0x7F;
}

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
        // xterm's modifyOtherKeys: CSI 27 ; modifiers ; character ~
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
            break;
    }
    // F1..F12 as 11..15, 17..21, 23, 24. The linux console and rxvt send
    // Shift-F1..F10 as their F11..F20: Shift-F1 and Shift-F2 cannot be told
    // from F11 and F12 here (the front adds them where TERM says linux), the
    // rest are 25, 26, 28, 29, 31..34.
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

// The pending bytes, which start with ESC.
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

// The extended keys that the PC's BIOS keyboard read (int 16h AH=00h, the
// read the reader makes on DOS) returns: the keys of the 84-key keyboard.
// The keys only a 101-key keyboard has (F11 and F12, Alt with Esc, Backspace,
// Enter, Tab, the punctuation keys and the keypad's operators, Ctrl with Up,
// Down, Ins and Del, Alt with the cursor block) are skipped by that read, so
// a host delivers none of them either: a key then does the same on both.
bool PcReadGivesScanCode(uint8_t scan) {
    return scan == 0x03 ||                    // Ctrl-@
           (scan >= 0x0F && scan <= 0x19) ||  // Shift-Tab, Alt-Q .. Alt-P
           (scan >= 0x1E && scan <= 0x26) ||  // Alt-A .. Alt-L
           (scan >= 0x2C && scan <= 0x32) ||  // Alt-Z .. Alt-M
           (scan >= 0x3B && scan <= 0x44) ||  // F1 .. F10
           scan == ScanCode::Home || scan == ScanCode::Up || scan == ScanCode::PgUp ||
           scan == ScanCode::Left || scan == ScanCode::Right ||
           (scan >= ScanCode::End && scan <= ScanCode::Del) ||
           // Shift-, Ctrl- and Alt-F1 .. F10, Ctrl-PrtSc, Ctrl with Left,
           // Right, End, PgDn and Home, Alt-1 .. Alt-=, Ctrl-PgUp.
           (scan >= ScanCode::ShiftF1 && scan <= ScanCode::CtrlPgUp);
}

void Push(KeyDecoder& d, uint8_t c) {
    d.Queue[(d.QueueHead + d.QueueCount) % KeyQueueBytes] = c;
    ++d.QueueCount;
}

// Queues a whole key or, when the queue has no room for it, drops it.
void Deliver(KeyDecoder& d, int key) {
    if (key == NoKey) {
        return;
    }
    if (key >= ExtendedBase) {
        if (!PcReadGivesScanCode(static_cast<uint8_t>(key - ExtendedBase))) {
            return;
        }
        if (d.QueueCount + 2u <= KeyQueueBytes) {
            Push(d, 0);
            Push(d, static_cast<uint8_t>(key - ExtendedBase));
        }
        return;
    }
    if (d.QueueCount + 1u <= KeyQueueBytes) {
        Push(d, static_cast<uint8_t>(key));
    }
}

size_t Utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// A complete UTF-8 character: its code page 437 byte, or nothing.
int Utf8Key(const uint8_t* p, size_t n) {
    uint32_t cp = p[0] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < n; ++i) {
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return NoKey;
    }
    uint8_t c = Cp437FromUnicode(cp);
    return c >= 0x80 ? c : NoKey;
}

void Process(KeyDecoder& d, uint8_t byte);

// Every extra may yet match: nothing of a sequence is pending.
void WidenExtraRun(KeyDecoder& d) {
    d.ExtraFirst = 0;
    d.ExtraEnd = d.ExtraCount;
    d.ExtraMatched = 0;
}

// A byte that begins a key.
void Begin(KeyDecoder& d, uint8_t byte) {
    if (byte == Esc) {
        d.Pending[0] = byte;
        d.PendingLength = 1;
        WidenExtraRun(d);
        return;
    }
    if (byte < 0x80) {
        Deliver(d, PlainKey(byte));
        return;
    }
    if (!d.Utf8Input) {
        uint8_t c = Cp437FromUnicode(byte);
        Deliver(d, c >= 0x80 ? c : NoKey);
        return;
    }
    if (Utf8Length(byte) != 0) {
        d.Pending[0] = byte;
        d.PendingLength = 1;
    }
    // A stray continuation byte or an impossible lead byte is dropped.
}

// The byte at `position` of an extra, -1 where it is shorter.
int ExtraByte(const KeyExtraSequence& e, uint8_t position) {
    return position < e.Length ? e.Bytes[position] : -1;
}

// Where, in the run from `first` to `end` of ExtraOrder, the extras whose
// byte at `position` is above `limit` begin. The run's extras share the
// bytes before `position`, so those bytes are in order there.
uint8_t FirstExtraAbove(const KeyDecoder& d, uint8_t first, uint8_t end, uint8_t position,
                        int limit) {
    while (first < end) {
        uint8_t middle = static_cast<uint8_t>(first + (end - first) / 2);
        if (ExtraByte(d.Extras[d.ExtraOrder[middle]], position) > limit) {
            end = middle;
        } else {
            first = static_cast<uint8_t>(middle + 1);
        }
    }
    return first;
}

// The extended key of the extra that the pending bytes make whole (the one
// added first where several do), or NoKey; `isPrefix` when a longer extra
// begins with them.
int ExtraMatch(KeyDecoder& d, bool& isPrefix) {
    if (d.ExtraMatched > d.PendingLength) {
        WidenExtraRun(d);
    }
    for (; d.ExtraMatched < d.PendingLength; ++d.ExtraMatched) {
        int byte = d.Pending[d.ExtraMatched];
        d.ExtraFirst = FirstExtraAbove(d, d.ExtraFirst, d.ExtraEnd, d.ExtraMatched, byte - 1);
        d.ExtraEnd = FirstExtraAbove(d, d.ExtraFirst, d.ExtraEnd, d.ExtraMatched, byte);
    }
    isPrefix = false;
    if (d.ExtraFirst == d.ExtraEnd) {
        return NoKey;
    }
    // A whole match sorts before the longer extras it begins.
    const KeyExtraSequence& e = d.Extras[d.ExtraOrder[d.ExtraFirst]];
    if (e.Length == d.PendingLength) {
        return Extended(e.ScanCode);
    }
    isPrefix = true;
    return NoKey;
}

// Eight bytes of an extra from `at` as one number that orders as they do
// (the first byte the highest).
uint64_t ExtraWord(const KeyExtraSequence& e, size_t at) {
    uint64_t word;
    std::memcpy(&word, e.Bytes + at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// True when extra `a` sorts before extra `b`: by their bytes, a sequence
// before the longer ones it begins. The bytes after a sequence's end are
// zero, which no key sends, so comparing all of them says both.
bool ExtraBefore(const KeyExtraSequence& a, const KeyExtraSequence& b) {
    static_assert(KeyExtraSequenceBytes == 16, "two words a sequence");
    uint64_t high = ExtraWord(a, 0);
    uint64_t otherHigh = ExtraWord(b, 0);
    if (high != otherHigh) {
        return high < otherHigh;
    }
    return ExtraWord(a, 8) < ExtraWord(b, 8);
}

// Puts the last extra added into ExtraOrder, after every one that sorts
// before it or equal to it.
void OrderNewExtra(KeyDecoder& d) {
    uint8_t added = static_cast<uint8_t>(d.ExtraCount - 1);
    uint8_t first = 0;
    uint8_t end = added;
    while (first < end) {
        uint8_t middle = static_cast<uint8_t>(first + (end - first) / 2);
        if (ExtraBefore(d.Extras[added], d.Extras[d.ExtraOrder[middle]])) {
            end = middle;
        } else {
            first = static_cast<uint8_t>(middle + 1);
        }
    }
    std::memmove(&d.ExtraOrder[first + 1], &d.ExtraOrder[first], added - first);
    d.ExtraOrder[first] = added;
}

void ContinueEscape(KeyDecoder& d, uint8_t byte) {
    if (d.PendingLength == KeyPendingBytes) {
        // Too long for any key: drop it and, if it is a CSI sequence, the rest
        // of it up to its final byte.
        bool csi = d.Pending[1] == '[';
        d.PendingLength = 0;
        if (csi && !IsControl(byte)) {
            d.Discarding = byte < 0x40;
            return;
        }
        Process(d, byte);
        return;
    }
    d.Pending[d.PendingLength++] = byte;
    bool isPrefix = false;
    int extra = ExtraMatch(d, isPrefix);
    if (extra != NoKey) {
        d.PendingLength = 0;
        Deliver(d, extra);
        return;
    }
    Outcome outcome = ClassifyEscape(d.Pending, d.PendingLength);
    if (outcome.Kind == Verdict::More || (isPrefix && outcome.Kind == Verdict::Done)) {
        return;
    }
    uint8_t rest[KeyPendingBytes];
    size_t restLength = d.PendingLength - 1u;
    for (size_t i = 0; i < restLength; ++i) {
        rest[i] = d.Pending[i + 1];
    }
    d.PendingLength = 0;
    switch (outcome.Kind) {
        case Verdict::Done:
            Deliver(d, outcome.Key);
            break;
        case Verdict::Reject:
            Process(d, byte);
            break;
        case Verdict::EscThenRest:
            Deliver(d, Esc);
            for (size_t i = 0; i < restLength; ++i) {
                Process(d, rest[i]);
            }
            break;
        case Verdict::More:
            break;
    }
}

void ContinueUtf8(KeyDecoder& d, uint8_t byte) {
    if (byte < 0x80 || byte > 0xBF) {
        d.PendingLength = 0;  // broken character: dropped
        Process(d, byte);
        return;
    }
    d.Pending[d.PendingLength++] = byte;
    size_t length = Utf8Length(d.Pending[0]);
    if (d.PendingLength == length) {
        d.PendingLength = 0;
        Deliver(d, Utf8Key(d.Pending, length));
    }
}

void Process(KeyDecoder& d, uint8_t byte) {
    if (d.Discarding) {
        if (!IsControl(byte)) {
            d.Discarding = byte < 0x40;  // the final byte ends the dropped sequence
            return;
        }
        d.Discarding = false;
    }
    if (d.PendingLength == 0) {
        Begin(d, byte);
    } else if (d.Pending[0] == Esc) {
        ContinueEscape(d, byte);
    } else {
        ContinueUtf8(d, byte);
    }
}

// The escape timeout ran out on what is pending.
void Expire(KeyDecoder& d) {
    d.Discarding = false;
    if (d.PendingLength == 0) {
        return;
    }
    // ESC ESC ...: the first ESC was an Esc of its own.
    while (d.PendingLength >= 2 && d.Pending[0] == Esc && d.Pending[1] == Esc) {
        Deliver(d, Esc);
        for (uint8_t i = 1; i < d.PendingLength; ++i) {
            d.Pending[i - 1] = d.Pending[i];
        }
        --d.PendingLength;
    }
    int key = NoKey;
    if (d.Pending[0] == Esc) {
        if (d.PendingLength == 1) {
            key = Esc;
        } else if (d.PendingLength == 2) {
            key = AltKey(d.Pending[1]);  // ESC O and ESC [ alone are Alt-O and Alt-[
        }
    }
    d.PendingLength = 0;
    Deliver(d, key);
}

}  // namespace

void KeyDecoderReset(KeyDecoder& decoder, bool utf8Input) {
    decoder = KeyDecoder{};
    decoder.Utf8Input = utf8Input;
    decoder.EscapeTimeoutMs = KeyEscapeTimeoutMs;
}

uint32_t KeyEscapeTimeoutFrom(const char* text) {
    if (text == nullptr || *text == 0) {
        return KeyEscapeTimeoutMs;
    }
    uint32_t value = 0;
    for (const char* c = text; *c != 0; ++c) {
        if (*c < '0' || *c > '9') {
            return KeyEscapeTimeoutMs;
        }
        if (value <= KeyLongestEscapeTimeoutMs) {
            value = value * 10 + static_cast<uint32_t>(*c - '0');
        }
    }
    return value < 1 ? 1 : value > KeyLongestEscapeTimeoutMs ? KeyLongestEscapeTimeoutMs : value;
}

void KeyDecoderSetEscapeTimeout(KeyDecoder& decoder, uint32_t milliseconds) {
    decoder.EscapeTimeoutMs = milliseconds < 1                           ? 1
                              : milliseconds > KeyLongestEscapeTimeoutMs ? KeyLongestEscapeTimeoutMs
                                                                         : milliseconds;
}

bool KeyDecoderAddSequence(KeyDecoder& decoder, const char* bytes, uint8_t scanCode) {
    if (bytes == nullptr || static_cast<uint8_t>(bytes[0]) != Esc || bytes[1] == 0 ||
        decoder.ExtraCount == KeyExtraSequences) {
        return false;
    }
    KeyExtraSequence& e = decoder.Extras[decoder.ExtraCount];
    std::memset(e.Bytes, 0, sizeof e.Bytes);
    uint8_t length = 0;
    while (bytes[length] != 0) {
        if (length == KeyExtraSequenceBytes || length == KeyPendingBytes) {
            return false;
        }
        e.Bytes[length] = static_cast<uint8_t>(bytes[length]);
        ++length;
    }
    e.Length = length;
    e.ScanCode = scanCode;
    ++decoder.ExtraCount;
    OrderNewExtra(decoder);
    // A sequence under way is matched afresh against the new table.
    WidenExtraRun(decoder);
    return true;
}

void KeyDecoderFeed(KeyDecoder& decoder, uint8_t byte, uint32_t nowMs) {
    // Unsigned differences: a clock that wraps still gives the right gap.
    uint32_t gap = nowMs - decoder.LastByteMs;
    bool loneEsc = decoder.PendingLength == 1 && decoder.Pending[0] == Esc;
    bool startsSequence = byte == '[' || byte == 'O';
    if (KeyDecoderWaiting(decoder) &&
        (gap >= decoder.EscapeTimeoutMs || (loneEsc && !startsSequence && gap >= KeyAltJoinMs))) {
        Expire(decoder);
    }
    decoder.LastByteMs = nowMs;
    Process(decoder, byte);
}

void KeyDecoderTick(KeyDecoder& decoder, uint32_t nowMs) {
    if (KeyDecoderWaiting(decoder) && nowMs - decoder.LastByteMs >= decoder.EscapeTimeoutMs) {
        Expire(decoder);
    }
}

bool KeyDecoderWaiting(const KeyDecoder& decoder) {
    return decoder.PendingLength != 0 || decoder.Discarding;
}

uint32_t KeyDecoderMsUntilTimeout(const KeyDecoder& decoder, uint32_t nowMs) {
    uint32_t waited = nowMs - decoder.LastByteMs;
    return waited >= decoder.EscapeTimeoutMs ? 0 : decoder.EscapeTimeoutMs - waited;
}

size_t KeyDecoderRoom(const KeyDecoder& decoder) {
    size_t free = KeyQueueBytes - decoder.QueueCount;
    return free > decoder.PendingLength ? free - decoder.PendingLength : 0;
}

bool KeyDecoderHasOutput(const KeyDecoder& decoder) {
    return decoder.QueueCount != 0;
}

bool KeyDecoderHoldsEsc(const KeyDecoder& decoder) {
    for (uint8_t i = 0; i < decoder.QueueCount; ++i) {
        uint8_t c = decoder.Queue[(decoder.QueueHead + i) % KeyQueueBytes];
        if (c == 0) {
            ++i;  // an extended key: its scan code follows
        } else if (c == Esc) {
            return true;
        }
    }
    return false;
}

size_t KeyDecoderDropAllButEsc(KeyDecoder& decoder) {
    // The keys kept move to the front of the ring, in order; they never
    // overtake the place they are read from.
    uint8_t kept = 0;
    size_t dropped = 0;
    for (uint8_t i = 0; i < decoder.QueueCount; ++i) {
        uint8_t c = decoder.Queue[(decoder.QueueHead + i) % KeyQueueBytes];
        if (c == Esc) {
            decoder.Queue[(decoder.QueueHead + kept) % KeyQueueBytes] = c;
            ++kept;
            continue;
        }
        if (c == 0) {
            ++i;  // an extended key: its scan code goes with it
        }
        ++dropped;
    }
    decoder.QueueCount = kept;
    return dropped;
}

uint8_t KeyDecoderTake(KeyDecoder& decoder) {
    if (decoder.QueueCount == 0) {
        return 0;
    }
    uint8_t c = decoder.Queue[decoder.QueueHead];
    decoder.QueueHead = static_cast<uint8_t>((decoder.QueueHead + 1) % KeyQueueBytes);
    --decoder.QueueCount;
    return c;
}
