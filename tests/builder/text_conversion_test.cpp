// UTF-8 to code page 437 and back: the characters, the line ends, and the
// place and reason of a character that does not convert.
#include <gtest/gtest.h>

#include <string>

#include "tools/text_conversion.h"

namespace {

TEST(TextConversion, ConvertsCharactersAndLineEnds) {
    struct Case {
        const char* What;
        std::string Utf8;
        std::string Cp437;
    };
    const Case cases[] = {
        {"ASCII stays", "plain text", "plain text"},
        {"accents", "caf\xC3\xA9 \xC3\xBC\xC3\x9F", "caf\x82 \x81\xE1"},
        {"box drawing and blocks", "\xE2\x94\x80\xE2\x96\x88", "\xC4\xDB"},
        {"LF", "a\nb\n", "a\rb\r"},
        {"CR LF", "a\r\nb\r\n", "a\rb\r"},
        {"a lone CR", "a\rb", "a\rb"},
        {"mixed, empty lines kept", "a\n\r\n\rb", "a\r\r\rb"},
        {"control bytes pass",
         "\x03u\x04\x0F"
         "12\t",
         "\x03u\x04\x0F"
         "12\t"},
        {"a byte-order mark is dropped", "\xEF\xBB\xBFx", "x"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        builder::SourcePlace place;
        std::string error;
        ASSERT_TRUE(builder::Utf8ToCp437(c.Utf8, out, place, error)) << c.What << ": " << error;
        EXPECT_EQ(out, c.Cp437) << c.What;
    }
}

TEST(TextConversion, NamesLineColumnAndCauseOfAFailure) {
    struct Case {
        std::string Utf8;
        unsigned Line;
        unsigned Column;
        const char* Cause;
    };
    const Case cases[] = {
        {"ok\nab\xE2\x82\xAC", 2, 3, "U+20AC '\xE2\x82\xAC' has no code page 437 form"},
        {"\xC3\xA9\xC3\xA9\xE2\x99\xA5", 1, 3, "U+2665"},
        {"a\r\nb\r\n\xFFz", 3, 1, "the byte FF is not valid UTF-8"},
        {"abc\xC3", 1, 4, "the byte C3 is not valid UTF-8"},
        {"x\xC3(", 1, 2, "not valid UTF-8"},
    };
    for (const Case& c : cases) {
        std::string out;
        builder::SourcePlace place;
        std::string error;
        EXPECT_FALSE(builder::Utf8ToCp437(c.Utf8, out, place, error)) << c.Utf8;
        EXPECT_EQ(place.Line, c.Line) << c.Utf8;
        EXPECT_EQ(place.Column, c.Column) << c.Utf8;
        EXPECT_NE(error.find(c.Cause), std::string::npos) << error;
    }
}

TEST(TextConversion, EveryByteGoesOutAndComesBack) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        if (c != '\n' && c != '\r') {
            all.push_back(static_cast<char>(c));
        }
    }
    all += "\rend\r";
    std::string utf8;
    std::string error;
    ASSERT_TRUE(builder::Cp437ToUtf8(all, utf8, error)) << error;
    EXPECT_NE(utf8.find("\xC3\xA9"), std::string::npos);  // 82h is e acute
    EXPECT_EQ(utf8.substr(utf8.size() - 5), "\nend\n");
    std::string back;
    builder::SourcePlace place;
    ASSERT_TRUE(builder::Utf8ToCp437(utf8, back, place, error)) << error;
    EXPECT_EQ(back, all);
}

}  // namespace
