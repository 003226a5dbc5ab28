// Fuzz target: the terminal key decoder fed arbitrary bytes with arbitrary
// quiet between them. Whatever arrives, only PC console codes come out (a
// character 1..255, or 0 and then a scan code a PC keyboard can give), and
// once the escape timeout has passed after the last byte nothing is left
// pending.
//
// Input: one byte of options, then pairs of a timing byte and a data byte.
// Options: bit 0 UTF-8 input, bit 1 a clock about to wrap, bit 2 sequences
// added as a terminal description would name them, bit 3 a reader that takes
// nothing until the end, so that the queue overflows, bit 4 sequences of the
// input's own follow: a count (up to 3), then for each a length (up to 15),
// its bytes and a byte that picks a PC scan code. Timing byte: bits 0..5
// the quiet in milliseconds before the data byte (times 4 when bit 6 is set),
// bit 7 lets the front's timeout tick run first.
#include <cstdint>
#include <cstdlib>

#include "platform/host/terminal/term_keys.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The second codes of the extended keys of a PC keyboard, the enhanced
// keyboard's included.
bool IsPcScanCode(uint8_t scan) {
    static const uint8_t ranges[][2] = {
        {0x01, 0x01},  // Alt-Esc
        {0x03, 0x03},  // Ctrl-2 (NUL)
        {0x0E, 0x0F},  // Alt-Backspace, Shift-Tab
        {0x10, 0x1C},  // Alt-Q..P, Alt-[ ], Alt-Enter
        {0x1E, 0x29},  // Alt-A..L, Alt-; ' `
        {0x2B, 0x35},  // Alt-\, Alt-Z..M, Alt-, . /
        {0x37, 0x37},  // Alt-keypad *
        {0x3B, 0x53},  // F1..F10, the cursor block, keypad 5, Ins, Del
        {0x54, 0x71},  // Shift-, Ctrl- and Alt-F1..F10
        {0x72, 0x84},  // Ctrl-PrtSc, Ctrl-cursor keys, Alt-1..=, Ctrl-PgUp
        {0x85, 0x8C},  // F11, F12 with their modifiers
        {0x8D, 0xA6},  // enhanced keyboard: Ctrl- and Alt- cursor and keypad keys
    };
    for (const auto& range : ranges) {
        if (scan >= range[0] && scan <= range[1]) {
            return true;
        }
    }
    return false;
}

void AddDescribedSequences(KeyDecoder& decoder) {
    static const struct {
        const char* Bytes;
        uint8_t Scan;
    } described[] = {{"\x1bOP", 0x3B}, {"\x1b[[A", 0x3B},  {"\x1b[11~", 0x3B},
                     {"\x1b[Z", 0x0F}, {"\x1b[1~", 0x47},  {"\x1b[4~", 0x4F},
                     {"\x1bOH", 0x47}, {"\x1b[25~", 0x56}, {"\x1b[1;2R", 0x56}};
    for (const auto& entry : described) {
        KeyDecoderAddSequence(decoder, entry.Bytes, entry.Scan);
    }
}

// Sequences as a terminal description might name them, right or wrong: the
// decoder refuses what cannot be one. Returns where the input goes on.
size_t AddOwnSequences(KeyDecoder& decoder, const uint8_t* data, size_t size, size_t at) {
    if (at >= size) {
        return at;
    }
    const int count = data[at++] % 4;
    for (int k = 0; k < count && at < size; ++k) {
        char bytes[KeyExtraSequenceBytes];
        const size_t length = data[at++] % KeyExtraSequenceBytes;
        if (at + length + 1 > size) {
            return size;
        }
        for (size_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<char>(data[at + i]);
        }
        bytes[length] = '\0';
        at += length;
        uint8_t scan = data[at++];
        while (!IsPcScanCode(scan)) {
            ++scan;  // wraps to 01h, which is one
        }
        KeyDecoderAddSequence(decoder, bytes, scan);
    }
    return at;
}

// Takes all the decoder has ready and checks that each is a PC code.
void TakeOutput(KeyDecoder& decoder) {
    while (KeyDecoderHasOutput(decoder)) {
        const uint8_t code = KeyDecoderTake(decoder);
        if (code == 0) {
            Check(KeyDecoderHasOutput(decoder));
            Check(IsPcScanCode(KeyDecoderTake(decoder)));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static KeyDecoder decoder;
    const uint8_t options = data[0];
    KeyDecoderReset(decoder, (options & 1) != 0);
    if (options & 4) {
        AddDescribedSequences(decoder);
    }
    size_t next = 1;
    if (options & 16) {
        next = AddOwnSequences(decoder, data, size, next);
    }
    // The clock may wrap: start it just short of the top when asked.
    uint32_t now = (options & 2) ? 0xFFFFFF80u : 1000u;

    for (size_t i = next; i + 1 < size; i += 2) {
        const uint8_t timing = data[i];
        const uint32_t quiet = (timing & 0x3Fu) * ((timing & 0x40) ? 4u : 1u);
        now += quiet;
        if ((timing & 0x80) && KeyDecoderWaiting(decoder)) {
            KeyDecoderTick(decoder, now);
        }
        KeyDecoderFeed(decoder, data[i + 1], now);
        if (KeyDecoderWaiting(decoder)) {
            Check(KeyDecoderMsUntilTimeout(decoder, now) <= KeyEscapeTimeoutMs);
        }
        if ((options & 8) == 0) {
            TakeOutput(decoder);
        }
    }

    now += KeyEscapeTimeoutMs;
    KeyDecoderTick(decoder, now);
    Check(!KeyDecoderWaiting(decoder));
    TakeOutput(decoder);
    Check(!KeyDecoderHasOutput(decoder));
    return 0;
}
