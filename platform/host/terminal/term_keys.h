// The terminal key decoder: turns the bytes a terminal sends for its keys into
// the PC console's character stream (a typed character as itself, an extended
// key as 0 and then its scan code), with only the extended keys that a PC's
// BIOS keyboard read returns. It is a pure function of the bytes and of the
// time each arrived: nothing here reads a terminal or a clock.
#pragma once

#include <cstddef>
#include <cstdint>

// A lone Esc is told from the start of an escape sequence (or from Alt-x) by
// this much quiet after it, unless the decoder is given another timeout
// (ESCDELAY). Long enough that an arrow key's bytes split by a slow remote
// link stay one key, short enough that Esc still answers at once.
constexpr uint32_t KeyEscapeTimeoutMs = 100;
// The longest escape timeout the decoder takes.
constexpr uint32_t KeyLongestEscapeTimeoutMs = 10000;
// A terminal sends Alt-x as ESC and x in one write, so they arrive together;
// an x that comes this much later follows an Esc typed (or sent) on its own.
constexpr uint32_t KeyAltJoinMs = 10;

constexpr size_t KeyPendingBytes = 24;
constexpr size_t KeyQueueBytes = 64;
constexpr size_t KeyExtraSequences = 96;  // room for every key name a terminfo entry may give
constexpr size_t KeyExtraSequenceBytes = 16;

// A sequence the terminal's own description names, added at run time.
struct KeyExtraSequence {
    uint8_t Bytes[KeyExtraSequenceBytes];
    uint8_t Length;
    uint8_t ScanCode;
};

struct KeyDecoder {
    // The bytes of a key not yet complete (an escape sequence or a UTF-8
    // character) and when the last of them arrived.
    uint8_t Pending[KeyPendingBytes];
    uint8_t PendingLength;
    uint32_t LastByteMs;
    uint32_t EscapeTimeoutMs;
    // Dropping the rest of a sequence too long for any key, up to its final byte.
    bool Discarding;
    // Bytes >= 80h are UTF-8 when true, single ISO 8859-1 characters when false.
    bool Utf8Input;
    // The decoded console characters, oldest first (a ring).
    uint8_t Queue[KeyQueueBytes];
    uint8_t QueueHead;
    uint8_t QueueCount;
    KeyExtraSequence Extras[KeyExtraSequences];
    uint8_t ExtraCount;
    // The extras in the order of their bytes (a sequence before the longer
    // ones it begins, equal ones as they were added), as indices into Extras;
    // and the run of them, ExtraFirst up to ExtraEnd, that begins with the
    // first ExtraMatched pending bytes. Each byte of an escape sequence
    // narrows the run, so no byte is compared with every extra.
    uint8_t ExtraOrder[KeyExtraSequences];
    uint8_t ExtraFirst;
    uint8_t ExtraEnd;
    uint8_t ExtraMatched;
};

// The escape timeout is KeyEscapeTimeoutMs after a reset.
void KeyDecoderReset(KeyDecoder& decoder, bool utf8Input);

// The escape timeout an ESCDELAY value asks for: decimal milliseconds, kept
// within 1..KeyLongestEscapeTimeoutMs (0 would split every sequence, even
// one that arrives whole); KeyEscapeTimeoutMs when the text is missing, empty
// or not a number.
uint32_t KeyEscapeTimeoutFrom(const char* text);
void KeyDecoderSetEscapeTimeout(KeyDecoder& decoder, uint32_t milliseconds);

// Adds a sequence (it must start with ESC) that gives the extended key
// `scanCode`; it takes precedence over the built-in forms. False when the table
// is full or the sequence cannot be one.
bool KeyDecoderAddSequence(KeyDecoder& decoder, const char* bytes, uint8_t scanCode);

// One byte from the terminal, received at `nowMs` (any monotonic millisecond
// clock; it may wrap).
void KeyDecoderFeed(KeyDecoder& decoder, uint8_t byte, uint32_t nowMs);

// Lets time pass without a byte: a key left incomplete for the escape timeout
// is decided (a lone ESC becomes Esc) or dropped.
void KeyDecoderTick(KeyDecoder& decoder, uint32_t nowMs);

// True while a key is incomplete; KeyDecoderMsUntilTimeout then says how long
// to wait for more bytes before KeyDecoderTick decides it.
bool KeyDecoderWaiting(const KeyDecoder& decoder);
uint32_t KeyDecoderMsUntilTimeout(const KeyDecoder& decoder, uint32_t nowMs);

// How many bytes can be fed now without a key ever finding the queue full:
// a key never takes more queue places than it has bytes (a plain character
// one, an extended key two for an escape sequence of two bytes or more), and
// the bytes already pending may yet become keys. A reader of the terminal
// takes no more than this and leaves the rest in the terminal's own input
// buffer.
size_t KeyDecoderRoom(const KeyDecoder& decoder);

bool KeyDecoderHasOutput(const KeyDecoder& decoder);
// True when an Esc (the character 27, not an extended key's scan code) is
// among the decoded characters not yet taken.
bool KeyDecoderHoldsEsc(const KeyDecoder& decoder);
// Drops every decoded key not yet taken but Esc (a typed 27), for a front
// whose screen cannot be seen: returns how many keys went.
size_t KeyDecoderDropAllButEsc(KeyDecoder& decoder);
// The next console character (0 when there is none; an extended key's 0 is
// always followed by its scan code).
uint8_t KeyDecoderTake(KeyDecoder& decoder);
