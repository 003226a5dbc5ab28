// Counted strings: what fits in 255 characters is kept, the rest is cut, and
// nothing is ever written past the last character.
#include "console/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A string with the bytes after it watched: an append that went past the
// end would change them.
struct GuardedString {
    ShortString Text;
    // Must stay right behind Text, where an overrun lands first. The longest case offers 260
    // characters, 5 too many, so 8 guard bytes are enough to catch it.
    char After[8];
};

// The text passes through c_str(), so a NUL in it would end it early. The starting texts have
// none.
GuardedString Guarded(const std::string& text) {
    GuardedString g;
    g.Text = MakeShortString(text.c_str());
    for (char& c : g.After) {
        c = '#';
    }
    return g;
}

// Goes by Length and not by a terminator, so "xa\0b" comes back with all four characters.
std::string Chars(const ShortString& s) {
    return std::string(s.Chars, s.Length);
}

TEST(ShortString, AppendsKeepWhatFitsAndNeverWritePastTheEnd) {
    const std::string nearlyFull(250, 'a');
    const std::string full(255, 'a');
    struct Case {
        const char* Name;
        std::string Before;
        // A plain function pointer is enough, since the lambdas capture nothing and each carries
        // its own text.
        void (*Append)(ShortString&);
        std::string After;
    };
    const Case cases[] = {
        {"text into an empty string", "", [](ShortString& s) { AppendText(s, "abc"); }, "abc"},
        {"text cut at 255", nearlyFull, [](ShortString& s) { AppendText(s, "0123456789"); },
         nearlyFull + "01234"},
        {"chars cut at 255", nearlyFull, [](ShortString& s) { AppendChars(s, "0123456789", 10); },
         nearlyFull + "01234"},
        {"chars with a NUL among them", "x", [](ShortString& s) { AppendChars(s, "a\0b", 3); },
         std::string("xa\0b", 4)},
        {"text to a full string", full, [](ShortString& s) { AppendText(s, "z"); }, full},
        {"chars to a full string", full, [](ShortString& s) { AppendChars(s, "zz", 2); }, full},
        {"a char to a full string", full, [](ShortString& s) { AppendChar(s, 'z'); }, full},
        {"the last char that fits", full.substr(1), [](ShortString& s) { AppendChar(s, 'z'); },
         full.substr(1) + "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GuardedString g = Guarded(c.Before);
        // Checks the starting text first, so that a wrong result below can be put down to the
        // append.
        ASSERT_EQ(Chars(g.Text), c.Before);
        c.Append(g.Text);
        EXPECT_EQ(Chars(g.Text), c.After);
        // The size is given because the guard bytes have no terminating NUL.
        EXPECT_EQ(std::string(g.After, sizeof g.After), std::string(sizeof g.After, '#'));
    }
}

TEST(ShortString, MakeCutsALongTextAt255) {
    const std::string text(300, 'q');
    const ShortString s = MakeShortString(text.c_str());
    // A length wrapped to one byte would show up here as 300 - 256 = 44.
    EXPECT_EQ(s.Length, 255);
    EXPECT_EQ(Chars(s), text.substr(0, 255));
    EXPECT_EQ(MakeShortString("").Length, 0);
}

}  // namespace
