// The key sequences the key decoder knows of itself, without the terminal's
// description: xterm and its descendants (CSI and SS3 forms with modifier
// parameters), tmux and screen, the linux console and rxvt. A pure function
// of the bytes of one escape sequence; for the decoder (term_keys.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace key_sequences {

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

// Alt with a typed character: the scan code of the key that carries it.
int AltKey(uint8_t c);

// A byte typed on its own (not after ESC, not part of UTF-8).
int PlainKey(uint8_t c);

inline bool IsControl(uint8_t c) {
    return c < 0x20 || c >= 0x7F;
}

// The pending bytes `p` (`n` of them), which start with ESC: whether they
// make a key yet, and which.
Outcome ClassifyEscape(const uint8_t* p, size_t n);

}  // namespace key_sequences
