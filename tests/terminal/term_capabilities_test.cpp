// The capabilities record read through lookups, and the key names of a
// terminal's description in the key decoder's table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/terminal/term_capabilities.h"
#include "platform/host/terminal/term_key_names.h"
#include "platform/key_codes.h"
#include "tests/terminal/term_test_terminals.h"

namespace {

// The record should hold only what can be sent or concluded. The delay in el is cut off, so
// "\x1b[K$<3>" becomes "\x1b[K". AnsiCursor and LineFeedMovesDown are conclusions from the exact
// text of cup and ind, and bce counts by being present, since its string is empty.
TEST(ReadCapabilities, TakesStringsWithoutPaddingAndWhatFollowsFromThem) {
    const TestEntry entry[] = {
        {"cup", "\x1b[%i%p1%d;%p2%dH"},
        {"el", "\x1b[K$<3>"},
        {"ind", "\n"},
        {"smacs", "\x0e"},
        {"rmacs", "\x0f"},
        {"acsc", "qqxx\xc4\xc4"},
        {"bce", ""},
        {nullptr, nullptr},
    };
    Capabilities c = CapabilitiesOf(entry);
    EXPECT_EQ(c.El, "\x1b[K");
    EXPECT_TRUE(c.AnsiCursor);
    EXPECT_TRUE(c.LineFeedMovesDown);
    EXPECT_TRUE(c.BackColourErase);
    EXPECT_FALSE(c.AutoMargin);
    // The index is cast because plain char may be signed, and a byte such as C4h would then index
    // below the table.
    EXPECT_EQ(c.LineDrawing[static_cast<unsigned char>('q')], 'q');
    EXPECT_EQ(c.LineDrawing[static_cast<unsigned char>('x')], 'x');
    // The entry has no clear, and a missing string reads as empty, just as the missing margin flag
    // reads as false.
    EXPECT_EQ(c.Clear, "");
}

TEST(ReadCapabilities, HasNoLineDrawingWithoutAWayInAndOut) {
    const TestEntry entry[] = {
        {"cup", "\x1b[%p1%d;%p2%dH"},
        {"ind",
         "\x1b"
         "D"},
        {"acsc", "qqxx"},
        {"smacs", "\x0e"},
        {nullptr, nullptr},
    };
    Capabilities c = CapabilitiesOf(entry);
    // The entry has acsc and smacs but no rmacs, so the slot for 'q' stays 0 although acsc names
    // it.
    EXPECT_EQ(c.LineDrawing[static_cast<unsigned char>('q')], 0);
    // A cup that does not count from 1 is not the ANSI one; an ind that is
    // not a line feed may scroll.
    EXPECT_FALSE(c.AnsiCursor);
    EXPECT_FALSE(c.LineFeedMovesDown);
}

// Feeds the whole sequence, ticks the decoder, then drains its output, so the result is empty when
// the sequence yields no key.
std::vector<uint8_t> Decoded(KeyDecoder& d, const std::string& bytes) {
    for (char c : bytes) {
        KeyDecoderFeed(d, static_cast<uint8_t>(c), 0);
    }
    KeyDecoderTick(d, 1000);
    std::vector<uint8_t> out;
    while (KeyDecoderHasOutput(d)) {
        out.push_back(KeyDecoderTake(d));
    }
    return out;
}

// Key names with sequences no built-in form knows, so that only the
// described names can give their keys.
const TestEntry OddKeys[] = {
    {"khome", "\x1b[900~"},  {"kf1", "\x1b[901~"},   {"kf11", "\x1b[902~"}, {"kf13", "\x1b[903~"},
    {"kf14", "\x1b[904;2~"}, {"kLFT5", "\x1b[905~"}, {nullptr, nullptr},
};

// Expected holds the bytes a keyboard read delivers: an extended key is 0 followed by its scan
// code, and an empty list means no key.
struct NamedKeyCase {
    const char* Name;
    bool LinuxConsole;
    std::string Bytes;
    std::vector<uint8_t> Expected;
};

const NamedKeyCase NamedKeyCases[] = {
    {"khome is Home", false, "\x1b[900~", {0, ScanCode::Home}},
    {"kf1 is F1", false, "\x1b[901~", {0, ScanCode::F1}},
    {"kf11 is F11, which a PC's keyboard read skips", false, "\x1b[902~", {}},
    {"on the Linux console kf11 is Shift-F1", true, "\x1b[902~", {0, ScanCode::ShiftF1}},
    {"kf13 without a modifier is not Shift-F1", false, "\x1b[903~", {}},
    {"kf14 with a modifier is Shift-F2", false, "\x1b[904;2~", {0, ScanCode::ShiftF1 + 1}},
    {"kLFT5 is Ctrl-Left", false, "\x1b[905~", {0, ScanCode::CtrlLeft}},
};

class DescribedKeys : public ::testing::TestWithParam<NamedKeyCase> {};

TEST_P(DescribedKeys, GiveTheirScanCodes) {
    const NamedKeyCase& k = GetParam();
    KeyDecoder d;
    KeyDecoderReset(d, true);
    // TestString takes no entry of its own, so the entry to look up is set before the names are
    // added.
    LookedUpEntry = OddKeys;
    AddDescribedKeys(d, TestString, k.LinuxConsole);
    EXPECT_EQ(Decoded(d, k.Bytes), k.Expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DescribedKeys, ::testing::ValuesIn(NamedKeyCases),
                         CaseName<NamedKeyCase>);

}  // namespace
