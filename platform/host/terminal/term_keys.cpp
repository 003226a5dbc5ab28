// The terminal key decoder: the bytes as they come, the queue of console
// characters, UTF-8, the escape timeout and the sequences added from the
// terminal's description at run time; the built-in sequences are
// term_key_sequences.cpp's.
#include "platform/host/terminal/term_keys.h"

#include <cstring>

#include "document/code_page_437.h"
#include "platform/host/terminal/term_key_sequences.h"
#include "platform/key_codes.h"

namespace {

using namespace key_sequences;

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
