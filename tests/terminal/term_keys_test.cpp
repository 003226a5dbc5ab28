// The terminal key decoder: the byte sequences of the terminal types people use
// and the PC console characters they give, the escape timeout, and input that
// no key sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/terminal/term_keys.h"

namespace {

using Chars = std::vector<uint8_t>;

Chars Drain(KeyDecoder& d) {
    Chars out;
    while (KeyDecoderHasOutput(d)) {
        out.push_back(KeyDecoderTake(d));
    }
    return out;
}

// Feeds the bytes as one read at time 0, then lets the escape timeout pass.
Chars Decode(const std::string& bytes, bool utf8 = true) {
    KeyDecoder d;
    KeyDecoderReset(d, utf8);
    for (char c : bytes) {
        KeyDecoderFeed(d, static_cast<uint8_t>(c), 0);
    }
    KeyDecoderTick(d, 1000);
    return Drain(d);
}

Chars Ext(uint8_t scan) {
    return {0, scan};
}
Chars Char(uint8_t c) {
    return {c};
}

struct KeyCase {
    const char* Terminal;
    const char* Key;
    const char* Bytes;
    Chars Expected;
};

const Chars None{};

const KeyCase KeyCases[] = {
    // Typed characters and control keys, the same on every terminal.
    {"any", "a", "a", Char('a')},
    {"any", "Z", "Z", Char('Z')},
    {"any", "Space", " ", Char(' ')},
    {"any", "Enter (CR)", "\r", Char(13)},
    {"any", "Enter (LF)", "\n", Char(13)},
    {"any", "Backspace (DEL)", "\x7f", Char(8)},
    {"any", "Backspace (BS)", "\b", Char(8)},
    {"any", "Tab", "\t", Char(9)},
    {"any", "Ctrl-A", "\x01", Char(1)},
    {"any", "Ctrl-C", "\x03", Char(3)},
    {"any", "Ctrl-Z", "\x1a", Char(26)},
    {"any", "Ctrl-@ has no character", "", None},  // the test feeds NUL for ""
    {"any", "Esc", "\x1b", Char(27)},
    {"any", "Alt-D",
     "\x1b"
     "d",
     Ext(0x20)},
    {"any", "Alt-Shift-D",
     "\x1b"
     "D",
     Ext(0x20)},
    {"any", "Alt-Q", "\x1bq", Ext(0x10)},
    {"any", "Alt-P", "\x1bp", Ext(0x19)},
    {"any", "Alt-A",
     "\x1b"
     "a",
     Ext(0x1E)},
    {"any", "Alt-L", "\x1bl", Ext(0x26)},
    {"any", "Alt-Z", "\x1bz", Ext(0x2C)},
    {"any", "Alt-M", "\x1bm", Ext(0x32)},
    {"any", "Alt-1",
     "\x1b"
     "1",
     Ext(0x78)},
    {"any", "Alt-9",
     "\x1b"
     "9",
     Ext(0x80)},
    {"any", "Alt-0",
     "\x1b"
     "0",
     Ext(0x81)},
    {"any", "Alt-Enter: no key on a PC", "\x1b\r", None},
    {"any", "Alt-Backspace: no key on a PC", "\x1b\x7f", None},
    {"any", "Esc Esc", "\x1b\x1b", Chars{27, 27}},
    {"any", "Esc then Ctrl-A", "\x1b\x01", Chars{27, 1}},
    {"any", "Esc then Alt-X", "\x1b\x1bx", Chars{27, 0, 0x2D}},
    {"any", "Esc then Alt-[ (no key on a PC)", "\x1b\x1b[", Chars{27}},
    // xterm and xterm-256color, normal and application cursor modes.
    {"xterm", "Up", "\x1b[A", Ext(0x48)},
    {"xterm", "Down", "\x1b[B", Ext(0x50)},
    {"xterm", "Right", "\x1b[C", Ext(0x4D)},
    {"xterm", "Left", "\x1b[D", Ext(0x4B)},
    {"xterm", "Up (application)", "\x1bOA", Ext(0x48)},
    {"xterm", "Left (application)", "\x1bOD", Ext(0x4B)},
    {"xterm", "Home", "\x1b[H", Ext(0x47)},
    {"xterm", "End", "\x1b[F", Ext(0x4F)},
    {"xterm", "Home (application)", "\x1bOH", Ext(0x47)},
    {"xterm", "End (application)", "\x1bOF", Ext(0x4F)},
    {"xterm", "Ins", "\x1b[2~", Ext(0x52)},
    {"xterm", "Del", "\x1b[3~", Ext(0x53)},
    {"xterm", "PgUp", "\x1b[5~", Ext(0x49)},
    {"xterm", "PgDn", "\x1b[6~", Ext(0x51)},
    {"xterm", "F1", "\x1bOP", Ext(0x3B)},
    {"xterm", "F2", "\x1bOQ", Ext(0x3C)},
    {"xterm", "F3", "\x1bOR", Ext(0x3D)},
    {"xterm", "F4", "\x1bOS", Ext(0x3E)},
    {"xterm", "F5", "\x1b[15~", Ext(0x3F)},
    {"xterm", "F6", "\x1b[17~", Ext(0x40)},
    {"xterm", "F9", "\x1b[20~", Ext(0x43)},
    {"xterm", "F10", "\x1b[21~", Ext(0x44)},
    {"xterm", "Shift-F1", "\x1b[1;2P", Ext(0x54)},
    {"xterm", "Shift-F3", "\x1b[1;2R", Ext(0x56)},
    {"xterm", "Shift-F5", "\x1b[15;2~", Ext(0x58)},
    {"xterm", "Shift-F6", "\x1b[17;2~", Ext(0x59)},
    {"xterm", "Shift-F7", "\x1b[18;2~", Ext(0x5A)},
    {"xterm", "Shift-F10", "\x1b[21;2~", Ext(0x5D)},
    {"xterm", "Ctrl-F1", "\x1b[1;5P", Ext(0x5E)},
    {"xterm", "Ctrl-F10", "\x1b[21;5~", Ext(0x67)},
    {"xterm", "Alt-F1", "\x1b[1;3P", Ext(0x68)},
    {"xterm", "Alt-F2", "\x1b[1;3Q", Ext(0x69)},
    {"xterm", "Alt-F8", "\x1b[19;3~", Ext(0x6F)},
    {"xterm", "Alt-F9", "\x1b[20;3~", Ext(0x70)},
    {"xterm", "Alt-F10", "\x1b[21;3~", Ext(0x71)},
    {"xterm", "Meta-F10", "\x1b[21;9~", Ext(0x71)},
    {"xterm", "Ctrl-PgUp", "\x1b[5;5~", Ext(0x84)},
    {"xterm", "Ctrl-PgDn", "\x1b[6;5~", Ext(0x76)},
    {"xterm", "Ctrl-Home", "\x1b[1;5H", Ext(0x77)},
    {"xterm", "Ctrl-End", "\x1b[1;5F", Ext(0x75)},
    {"xterm", "Ctrl-Left", "\x1b[1;5D", Ext(0x73)},
    {"xterm", "Alt-Up: no key on a PC", "\x1b[1;3A", None},
    {"xterm", "Shift-Up stays Up", "\x1b[1;2A", Ext(0x48)},
    {"xterm", "Shift-Tab", "\x1b[Z", Ext(0x0F)},
    {"xterm", "F11: no key on a PC", "\x1b[23~", None},
    {"xterm", "F12: no key on a PC", "\x1b[24~", None},
    {"xterm", "old SS3 modifier form", "\x1bO2R", Ext(0x56)},
    {"xterm", "modifyOtherKeys Alt-d", "\x1b[27;3;100~", Ext(0x20)},
    {"xterm", "modifyOtherKeys Ctrl-DEL has no key", "\x1b[27;5;127~", None},
    {"xterm", "modifyOtherKeys with an empty modifier is unmodified", "\x1b[27;;97~", Char('a')},
    {"xterm", "an empty modifier is none", "\x1b[5;~", Ext(0x49)},
    {"xterm", "keypad Enter", "\x1bOM", Char(13)},
    {"xterm", "keypad 0", "\x1bOp", Char('0')},
    {"xterm", "keypad 7", "\x1bOw", Char('7')},
    {"xterm", "keypad 9", "\x1bOy", Char('9')},
    // tmux and screen: Home and End as the VT220 editing keys.
    {"tmux", "Home", "\x1b[1~", Ext(0x47)},
    {"tmux", "End", "\x1b[4~", Ext(0x4F)},
    {"tmux", "Ctrl-PgDn", "\x1b[6;5~", Ext(0x76)},
    {"tmux", "Shift-F3", "\x1b[1;2R", Ext(0x56)},
    {"screen", "F1", "\x1bOP", Ext(0x3B)},
    {"screen", "F5", "\x1b[15~", Ext(0x3F)},
    // The linux console.
    {"linux", "F1", "\x1b[[A", Ext(0x3B)},
    {"linux", "F2", "\x1b[[B", Ext(0x3C)},
    {"linux", "F5", "\x1b[[E", Ext(0x3F)},
    {"linux", "Home", "\x1b[1~", Ext(0x47)},
    {"linux", "End", "\x1b[4~", Ext(0x4F)},
    {"linux", "Shift-F3 (its F13)", "\x1b[25~", Ext(0x56)},
    {"linux", "Shift-F4", "\x1b[26~", Ext(0x57)},
    {"linux", "Shift-F5", "\x1b[28~", Ext(0x58)},
    {"linux", "Shift-F6", "\x1b[29~", Ext(0x59)},
    {"linux", "Shift-F7", "\x1b[31~", Ext(0x5A)},
    {"linux", "Shift-F10 (its F20)", "\x1b[34~", Ext(0x5D)},
    // rxvt.
    {"rxvt", "Home", "\x1b[7~", Ext(0x47)},
    {"rxvt", "End", "\x1b[8~", Ext(0x4F)},
    {"rxvt", "Ctrl-PgUp", "\x1b[5^", Ext(0x84)},
    {"rxvt", "Ctrl-PgDn", "\x1b[6^", Ext(0x76)},
    {"rxvt", "Ctrl-PgUp with an empty modifier keeps its Ctrl", "\x1b[5;^", Ext(0x84)},
    {"rxvt", "Ctrl-Up: no key on a PC", "\x1bOa", None},
    {"rxvt", "Shift-Down", "\x1b[b", Ext(0x50)},
    {"rxvt", "Alt-Up comes as Up", "\x1b\x1b[A", Ext(0x48)},
    {"rxvt", "Alt-F1 comes as F1", "\x1b\x1b[11~", Ext(0x3B)},
    {"rxvt", "Alt-F1 in the SS3 form comes as F1", "\x1b\x1bOP", Ext(0x3B)},
    {"rxvt", "Alt-Up in application mode comes as Up", "\x1b\x1bOA", Ext(0x48)},
    {"rxvt", "Shift-Del", "\x1b[3$", Ext(0x53)},
    {"rxvt", "Shift-Ins then a", "\x1b[2$a", Chars{0, 0x52, 'a'}},
    // UTF-8 input: characters of code page 437 become their byte.
    {"utf-8", "e acute", "\xc3\xa9", Char(0x82)},
    {"utf-8", "light shade", "\xe2\x96\x91", Char(0xB0)},
    {"utf-8", "pound sign", "\xc2\xa3", Char(0x9C)},
    {"utf-8", "euro sign has no byte", "\xe2\x82\xac", None},
    {"utf-8", "emoji has no byte", "\xf0\x9f\x98\x80", None},
    // The glyphs code page 437 shows for control bytes are not those bytes:
    // a pasted arrow is no Esc, a smiley no Ctrl-A.
    {"utf-8", "left arrow is not Esc", "\xe2\x86\x90", None},
    {"utf-8", "white smiley is not Ctrl-A", "\xe2\x98\xba", None},
    {"utf-8", "house is not DEL", "\xe2\x8c\x82", None},
    {"utf-8", "overlong slash", "\xc0\xaf", None},
    {"utf-8", "overlong e acute", "\xe0\x83\xa9", None},
    {"utf-8", "surrogate", "\xed\xa0\x80", None},
    {"utf-8", "lone continuation", "\x80", None},
    {"utf-8", "cut short, then a",
     "\xe2\x96"
     "a",
     Char('a')},
    {"utf-8", "cut short, then Up", "\xc3\x1b[A", Ext(0x48)},
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.Terminal << " " << c.Key;
}

class KeySequences : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequences, GiveTheConsoleCharacters) {
    const KeyCase& c = GetParam();
    std::string bytes = c.Bytes;
    if (bytes.empty()) {
        bytes.assign(1, '\0');  // the one case whose byte is NUL
    }
    EXPECT_EQ(Decode(bytes), c.Expected) << c.Terminal << " " << c.Key;
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeySequences, ::testing::ValuesIn(KeyCases));

TEST(KeyDecoder, KeysInOneReadComeOutInOrder) {
    EXPECT_EQ(Decode("\x1b[A\x1b[6~x\x1bOP\x1b"
                     "d\r"),
              (Chars{0, 0x48, 0, 0x51, 'x', 0, 0x3B, 0, 0x20, 13}));
}

TEST(KeyDecoder, LatinOneInputWhereTheLocaleIsNotUtf8) {
    EXPECT_EQ(Decode("\xe9", false), Char(0x82));
    EXPECT_EQ(Decode("\xa4", false), None);  // the currency sign has no byte
    // The pilcrow and the section sign are glyphs of control bytes 14h, 15h.
    EXPECT_EQ(Decode("\xb6\xa7", false), None);
}

// The escape timeout, fed bytes and times.
struct TimedByte {
    uint8_t Byte;
    uint32_t AtMs;
};

struct TimingCase {
    const char* Name;
    std::vector<TimedByte> Bytes;
    uint32_t TickAtMs;
    Chars Expected;
};

const uint32_t Late = KeyEscapeTimeoutMs;
const uint32_t Early = KeyEscapeTimeoutMs - 1;

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.Name;
}

class EscapeTimeout : public ::testing::TestWithParam<TimingCase> {};

TEST_P(EscapeTimeout, DecidesLoneEscFromSequences) {
    const TimingCase& c = GetParam();
    KeyDecoder d;
    KeyDecoderReset(d, true);
    for (const TimedByte& b : c.Bytes) {
        KeyDecoderFeed(d, b.Byte, b.AtMs);
    }
    KeyDecoderTick(d, c.TickAtMs);
    EXPECT_EQ(Drain(d), c.Expected) << c.Name;
}

const TimingCase TimingCases[] = {
    {"Esc still undecided just before the timeout", {{0x1B, 100}}, 100 + Early, None},
    {"Esc decided at the timeout", {{0x1B, 100}}, 100 + Late, Char(27)},
    {"x in the same read is Alt-X", {{0x1B, 100}, {'x', 100}}, 100 + Late, Ext(0x2D)},
    {"x just inside the Alt window is Alt-X",
     {{0x1B, 100}, {'x', 100 + KeyAltJoinMs - 1}},
     100 + Late,
     Ext(0x2D)},
    {"x sent just after the Alt window follows an Esc",
     {{0x1B, 100}, {'x', 100 + KeyAltJoinMs}},
     100 + Late,
     Chars{27, 'x'}},
    {"Esc Esc typed apart", {{0x1B, 0}, {0x1B, 20}}, 20 + Late, Chars{27, 27}},
    {"Esc then Down sent apart",
     {{0x1B, 0}, {0x1B, 40}, {'[', 40}, {'B', 40}},
     40 + Late,
     Chars{27, 0, 0x50}},
    {"Down split by a slow link stays Down",
     {{0x1B, 0}, {'[', 40}, {'B', 40}},
     40 + Late,
     Ext(0x50)},
    {"x at the timeout follows an Esc",
     {{0x1B, 100}, {'x', 100 + Late}},
     100 + Late,
     Chars{27, 'x'}},
    {"sequence split over reads",
     {{0x1B, 0}, {'[', Early}, {'A', 2 * Early}},
     2 * Early,
     Ext(0x48)},
    {"sequence cut off by the timeout", {{0x1B, 0}, {'[', 1}, {'1', 2}}, 2 + Late, None},
    {"ESC O alone is Alt-O", {{0x1B, 0}, {'O', 1}}, 1 + Late, Ext(0x18)},
    {"ESC [ alone is Alt-[, which a PC's read skips", {{0x1B, 0}, {'[', 1}}, 1 + Late, None},
    {"A late byte after an ESC [ starts afresh",
     {{0x1B, 0}, {'[', 1}, {'A', 1 + Late}},
     1 + Late,
     Char('A')},
    {"clock that wraps", {{0x1B, 0xFFFFFFF0u}}, 0xFFFFFFF0u + Late, Char(27)},
    {"incomplete UTF-8 dropped at the timeout", {{0xE2, 0}, {0x96, 1}}, 1 + Late, None},
};

INSTANTIATE_TEST_SUITE_P(Times, EscapeTimeout, ::testing::ValuesIn(TimingCases));

TEST(KeyDecoder, SaysHowLongToWaitForTheRestOfAKey) {
    KeyDecoder d;
    KeyDecoderReset(d, true);
    EXPECT_FALSE(KeyDecoderWaiting(d));
    KeyDecoderFeed(d, 0x1B, 500);
    EXPECT_TRUE(KeyDecoderWaiting(d));
    EXPECT_EQ(KeyDecoderMsUntilTimeout(d, 510), KeyEscapeTimeoutMs - 10);
    EXPECT_EQ(KeyDecoderMsUntilTimeout(d, 500 + KeyEscapeTimeoutMs + 5), 0u);
    KeyDecoderFeed(d, '[', 511);
    KeyDecoderFeed(d, 'B', 512);
    EXPECT_FALSE(KeyDecoderWaiting(d));
}

TEST(KeyDecoder, TakesItsEscapeTimeoutFromEscdelay) {
    const struct {
        const char* Text;
        uint32_t Ms;
    } cases[] = {
        {nullptr, KeyEscapeTimeoutMs},
        {"", KeyEscapeTimeoutMs},
        {"200", 200},
        {"0", 1},  // every sequence would split
        {"007", 7},
        {"abc", KeyEscapeTimeoutMs},
        {"-5", KeyEscapeTimeoutMs},
        {"20x", KeyEscapeTimeoutMs},
        {" 50", KeyEscapeTimeoutMs},
        {"10001", KeyLongestEscapeTimeoutMs},
        {"99999999999999999999999", KeyLongestEscapeTimeoutMs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyEscapeTimeoutFrom(c.Text), c.Ms) << (c.Text != nullptr ? c.Text : "unset");
    }

    KeyDecoder d;
    KeyDecoderReset(d, true);
    KeyDecoderSetEscapeTimeout(d, 200);
    KeyDecoderFeed(d, 0x1B, 0);
    KeyDecoderFeed(d, '[', 150);
    KeyDecoderFeed(d, 'B', 150);
    EXPECT_EQ(Drain(d), Ext(0x50));
    KeyDecoderFeed(d, 0x1B, 1000);
    EXPECT_EQ(KeyDecoderMsUntilTimeout(d, 1050), 150u);
    KeyDecoderTick(d, 1199);
    EXPECT_EQ(Drain(d), None);
    KeyDecoderTick(d, 1200);
    EXPECT_EQ(Drain(d), Char(27));
}

// The printer's wait stops for an Esc among the keys typed ahead, not for
// other keys, nor for an extended key whose scan code is 1Bh.
TEST(KeyDecoder, TellsAnEscAmongTheWaitingKeys) {
    const struct {
        const char* Name;
        std::string Bytes;
        bool HoldsEsc;
    } cases[] = {
        {"nothing", "", false},
        {"letters", "ab", false},
        {"Alt-]", "\x1b]", false},
        {"letters then Esc", "ab\x1b", true},
        {"Down then Esc", "\x1b[B\x1b", true},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        KeyDecoderReset(d, true);
        for (char byte : c.Bytes) {
            KeyDecoderFeed(d, static_cast<uint8_t>(byte), 0);
        }
        KeyDecoderTick(d, Late);
        EXPECT_EQ(KeyDecoderHoldsEsc(d), c.HoldsEsc) << c.Name;
    }
}

struct BrokenCase {
    const char* Name;
    std::string Bytes;
    Chars Expected;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.Name;
}

class BrokenSequences : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSequences, AreConsumedWithoutStrayCharacters) {
    EXPECT_EQ(Decode(GetParam().Bytes), GetParam().Expected) << GetParam().Name;
}

const BrokenCase BrokenCases[] = {
    {"unknown CSI final", "\x1b[1;5Yq", Char('q')},
    {"unknown tilde number", "\x1b[99~q", Char('q')},
    {"a report, not a key", "\x1b[?1;2cq", Char('q')},
    {"mouse report", "\x1b[<0;10;5Mq", Char('q')},
    {"cut by a new sequence", "\x1b[1;5\x1b[A", Ext(0x48)},
    {"cut by Ctrl-C", "\x1b[2\x03", Char(3)},
    {"linux form with a bad letter", "\x1b[[Zq", Char('q')},
    {"too long for any key", "\x1b[" + std::string(60, '1') + "~q", Char('q')},
    {"too long, cut by a control", "\x1b[" + std::string(60, ';') + "\r", Char(13)},
    {"Alt with a key that has no code", "\x1b!q", Char('q')},
    {"Esc with a UTF-8 character", "\x1b\xc3\xa9", Chars{27, 0x82}},
};

INSTANTIATE_TEST_SUITE_P(Input, BrokenSequences, ::testing::ValuesIn(BrokenCases));

TEST(KeyDecoder, AddedSequencesWinOverTheBuiltInForms) {
    KeyDecoder d;
    KeyDecoderReset(d, true);
    ASSERT_TRUE(KeyDecoderAddSequence(d, "\x1b[99z", 0x84));
    ASSERT_TRUE(KeyDecoderAddSequence(d, "\x1bOP", 0x54));
    EXPECT_FALSE(KeyDecoderAddSequence(d, "abc", 0x10));  // not an escape sequence
    EXPECT_FALSE(KeyDecoderAddSequence(d, "\x1b", 0x10));
    for (char c : std::string("\x1b[99z\x1bOP\x1b[A")) {
        KeyDecoderFeed(d, static_cast<uint8_t>(c), 0);
    }
    EXPECT_EQ(Drain(d), (Chars{0, 0x84, 0, 0x54, 0, 0x48}));
}

// Added sequences that begin one another, or a built-in form, decoded as the
// bytes arrive (no escape timeout passes): the one the bytes complete counts
// at once, and one still incomplete holds back the built-in form it extends.
struct AddedCase {
    const char* Name;
    std::vector<std::pair<const char*, uint8_t>> Added;
    std::string Bytes;
    Chars Expected;
};

void PrintTo(const AddedCase& c, std::ostream* os) {
    *os << c.Name;
}

const AddedCase AddedCases[] = {
    {"a longer one waits past the built-in form it begins",
     {{"\x1b[Az", 0x84}},
     "\x1b[Az",
     Ext(0x84)},
    {"one that a longer one begins counts at once",
     {{"\x1b[99z", 0x84}, {"\x1b[9", 0x3C}},
     "\x1b[9",
     Ext(0x3C)},
    {"ones that differ in a byte are not taken",
     {{"\x1b[7", 0x3C}, {"\x1b[9", 0x3D}},
     "\x1b[8~",
     Ext(0x4F)},
};

class AddedSequences : public ::testing::TestWithParam<AddedCase> {};

TEST_P(AddedSequences, AmongThemselvesAndTheBuiltInForms) {
    const AddedCase& c = GetParam();
    KeyDecoder d;
    KeyDecoderReset(d, true);
    for (const auto& added : c.Added) {
        ASSERT_TRUE(KeyDecoderAddSequence(d, added.first, added.second));
    }
    for (char byte : c.Bytes) {
        KeyDecoderFeed(d, static_cast<uint8_t>(byte), 0);
    }
    EXPECT_EQ(Drain(d), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Decoder, AddedSequences, ::testing::ValuesIn(AddedCases));

TEST(KeyDecoder, AFullQueueDropsWholeKeys) {
    KeyDecoder d;
    KeyDecoderReset(d, true);
    for (size_t i = 0; i + 1 < KeyQueueBytes; ++i) {
        KeyDecoderFeed(d, 'a', 0);
    }
    for (char c : std::string("\x1b[A")) {  // needs two places, one is left
        KeyDecoderFeed(d, static_cast<uint8_t>(c), 0);
    }
    KeyDecoderFeed(d, 'b', 0);
    Chars out = Drain(d);
    ASSERT_EQ(out.size(), KeyQueueBytes);
    EXPECT_EQ(out.back(), 'b');
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 0);
}

// A reader that feeds no more than the decoder's room at a time, and takes
// the keys out only now and then, gets every key that a decoder drained
// after each byte gives: sequences, broken ones, lone Escs and UTF-8 alike.
TEST(KeyDecoder, FedNoMoreThanItsRoomItLosesNoKey) {
    const char pieces[] = "\x1b[O;0123456789~ABCDHFPQRSZ^$@[\xc3\xe2\x96\x80\r\x7f\x01";
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> times;
    uint32_t seed = 777;
    uint32_t now = 0;
    for (int i = 0; i < 50000; ++i) {
        seed = seed * 1103515245u + 12345u;
        uint32_t r = seed >> 16;
        bytes.push_back((r & 1) ? static_cast<uint8_t>(pieces[(r >> 1) % (sizeof pieces - 1)])
                                : static_cast<uint8_t>(r >> 3));
        now += (r >> 12) % 16 == 0 ? KeyEscapeTimeoutMs : 0;
        times.push_back(now);
    }
    KeyDecoder drained;
    KeyDecoderReset(drained, true);
    Chars wanted;
    for (size_t i = 0; i < bytes.size(); ++i) {
        KeyDecoderFeed(drained, bytes[i], times[i]);
        Chars out = Drain(drained);
        wanted.insert(wanted.end(), out.begin(), out.end());
    }
    KeyDecoder paced;
    KeyDecoderReset(paced, true);
    Chars got;
    size_t next = 0;
    while (next < bytes.size()) {
        size_t room = KeyDecoderRoom(paced);
        for (size_t fed = 0; fed < room && next < bytes.size(); ++fed, ++next) {
            KeyDecoderFeed(paced, bytes[next], times[next]);
        }
        // Takes a few characters, or all when the room has run out.
        seed = seed * 1103515245u + 12345u;
        size_t take = room == 0 ? KeyQueueBytes : (seed >> 16) % 8;
        for (size_t t = 0; t < take && KeyDecoderHasOutput(paced); ++t) {
            got.push_back(KeyDecoderTake(paced));
        }
    }
    Chars rest = Drain(paced);
    got.insert(got.end(), rest.begin(), rest.end());
    KeyDecoderTick(drained, now + 1000);
    KeyDecoderTick(paced, now + 1000);
    Chars lastWanted = Drain(drained);
    Chars lastGot = Drain(paced);
    wanted.insert(wanted.end(), lastWanted.begin(), lastWanted.end());
    got.insert(got.end(), lastGot.begin(), lastGot.end());
    ASSERT_GT(wanted.size(), 10000u);
    EXPECT_EQ(got, wanted);
}

// A front whose screen cannot be seen keeps only the Escs among the waiting
// keys: an extended key goes whole (its scan code is not left behind as a
// character), and the Escs stay in order, also where the ring has wrapped.
TEST(KeyDecoder, DropsAllButEscForAScreenThatCannotBeSeen) {
    for (size_t taken : {size_t{0}, KeyQueueBytes - 3}) {
        SCOPED_TRACE(taken);
        KeyDecoder d;
        KeyDecoderReset(d, true);
        for (size_t i = 0; i < taken; ++i) {
            KeyDecoderFeed(d, 'x', 0);
            KeyDecoderTake(d);
        }
        for (char c : std::string("a\x1b[B\x1b\x1b\x1bOPb")) {
            KeyDecoderFeed(d, static_cast<uint8_t>(c), 0);
        }
        KeyDecoderTick(d, 1000);  // the lone Esc after Down
        KeyDecoderFeed(d, 0x1B, 2000);
        KeyDecoderTick(d, 3000);
        EXPECT_EQ(KeyDecoderDropAllButEsc(d), 4u);  // a, Down, F1, b
        EXPECT_EQ(Drain(d), (Chars{27, 27}));
    }
}

// The extended keys a PC's BIOS keyboard read (int 16h AH=00h) returns, as
// the BIOS's own tables give them: Ctrl-@ 03h, Shift-Tab 0Fh, the Alt letters
// 10h-19h, 1Eh-26h and 2Ch-32h, F1-F10 3Bh-44h, the cursor block (47h-53h
// without the keypad's 4Ah, 4Ch and 4Eh), Shift-, Ctrl- and Alt-F1..F10
// 54h-71h, Ctrl-PrtSc 72h, Ctrl with Left, Right, End, PgDn and Home 73h-77h,
// Alt-1..Alt-= 78h-83h and Ctrl-PgUp 84h. That read skips what only a 101-key
// keyboard gives (F11, F12, Alt-[, Alt-Enter, Ctrl-Up, Alt-Home, ...).
bool IsPcScanCode(uint8_t s) {
    return s == 0x03 || (s >= 0x0F && s <= 0x19) || (s >= 0x1E && s <= 0x26) ||
           (s >= 0x2C && s <= 0x32) || (s >= 0x3B && s <= 0x44) ||
           (s >= 0x47 && s <= 0x53 && s != 0x4A && s != 0x4C && s != 0x4E) ||
           (s >= 0x54 && s <= 0x84);
}

// Every sequence form the decoder knows, with every modifier parameter:
// xterm's CSI and SS3 keys, the rxvt and linux console forms, Alt with every
// byte, xterm's modifyOtherKeys, and every single byte.
std::vector<std::string> EveryKnownSequence() {
    std::vector<std::string> all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(std::string(1, static_cast<char>(byte)));
        all.push_back(std::string("\x1b") + static_cast<char>(byte));
        all.push_back(std::string("\x1bO") + static_cast<char>(byte));
    }
    const std::string letters = "ABCDFHPQRSZabcd";
    for (int modifiers = 1; modifiers <= 16; ++modifiers) {
        std::string m = std::to_string(modifiers);
        for (char final : letters) {
            all.push_back("\x1b[1;" + m + final);
            all.push_back("\x1b[" + m + final);
            all.push_back("\x1bO" + m + final);
        }
        for (int number = 1; number <= 34; ++number) {
            std::string n = std::to_string(number);
            all.push_back("\x1b[" + n + ";" + m + "~");
            for (const char* final : {"~", "^", "$", "@"}) {
                all.push_back("\x1b[" + n + final);
                all.push_back("\x1b\x1b[" + n + final);
            }
        }
        for (int c = 1; c < 0x7F; ++c) {
            all.push_back("\x1b[27;" + m + ";" + std::to_string(c) + "~");
        }
    }
    for (char c = 'A'; c <= 'E'; ++c) {
        all.push_back(std::string("\x1b[[") + c);
    }
    return all;
}

// The decoder hands on no key that a PC's keyboard read would not return, so
// a key does the same on a host and on DOS (Alt-] is no Esc at a print job's
// cancel poll); the keys the PC has still come through.
TEST(KeyDecoder, GivesOnlyTheExtendedKeysAPcKeyboardReadReturns) {
    std::vector<bool> given(256, false);
    for (const std::string& bytes : EveryKnownSequence()) {
        Chars out = Decode(bytes);
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] != 0) {
                continue;
            }
            ASSERT_LT(i + 1, out.size()) << "an extended key without its scan code";
            uint8_t scan = out[++i];
            EXPECT_TRUE(IsPcScanCode(scan)) << "scan code " << std::hex << int(scan) << " from "
                                            << ::testing::PrintToString(bytes);
            given[scan] = true;
        }
    }
    for (int scan = 0; scan < 256; ++scan) {
        // Ctrl-@ and Ctrl-PrtSc come from no terminal.
        if (IsPcScanCode(static_cast<uint8_t>(scan)) && scan != 0x03 && scan != 0x72) {
            EXPECT_TRUE(given[scan]) << "no sequence gives scan code " << std::hex << scan;
        }
    }
}

TEST(KeyDecoder, RandomBytesGiveOnlyWholeKeysAndEscStillWorks) {
    KeyDecoder d;
    KeyDecoderReset(d, true);
    uint32_t seed = 12345;
    uint32_t now = 0;
    // Bytes biased towards the ones sequences are made of.
    const char pieces[] = "\x1b[O;0123456789~ABCDHFPQRSZ^$@[\xc3\xe2\x96\x80\r\x7f";
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        uint32_t r = seed >> 16;
        uint8_t byte = (r & 1) ? static_cast<uint8_t>(pieces[(r >> 1) % (sizeof pieces - 1)])
                               : static_cast<uint8_t>(r >> 3);
        now += (r >> 12) % 8 == 0 ? KeyEscapeTimeoutMs : 0;
        KeyDecoderFeed(d, byte, now);
        while (KeyDecoderHasOutput(d)) {
            uint8_t c = KeyDecoderTake(d);
            if (c == 0) {
                ASSERT_TRUE(KeyDecoderHasOutput(d)) << "an extended key without its scan code";
                uint8_t scan = KeyDecoderTake(d);
                ASSERT_TRUE(IsPcScanCode(scan)) << "scan code " << int(scan);
            }
        }
    }
    now += 1000;
    KeyDecoderTick(d, now);
    Drain(d);
    KeyDecoderFeed(d, 0x1B, now);
    KeyDecoderTick(d, now + KeyEscapeTimeoutMs);
    EXPECT_EQ(Drain(d), Char(27));
}

}  // namespace
