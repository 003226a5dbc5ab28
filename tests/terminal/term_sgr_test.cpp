// The terminal writer's output buffer: SGR sequences merged as they follow
// each other, and what a clear forgets.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/terminal/term_sgr.h"

namespace {

// Feeds pieces of terminal output in order into a fresh TermOutput and compares the bytes it holds
// with the expected string. Each table row runs as its own parameterised test, and a separate test
// covers a clear between two appends.
struct SgrCase {
    const char* Name;
    std::vector<std::string> Pieces;  // appended in order; "text:" ones as shown text
    std::string Expected;
};

// A merge turns the first sequence's final m into a semicolon and drops the second's opening, so
// 97 and 40 give 97;40. An empty reset must gain an explicit 0, or merging it with 31 would lose
// the reset.
const SgrCase SgrCases[] = {
    {"foreground then background", {"\x1b[97m", "\x1b[40m"}, "\x1b[97;40m"},
    {"reset with a charset prefix, then colours",
     {"\x1b(B\x1b[0m", "\x1b[30m\x1b[47m"},
     "\x1b(B\x1b[0;30;47m"},
    {"an empty reset keeps its meaning", {"\x1b[m", "\x1b[31m"}, "\x1b[0;31m"},
    {"256-colour forms", {"\x1b[38;5;196m", "\x1b[48;5;21m"}, "\x1b[38;5;196;48;5;21m"},
    {"text between keeps both", {"\x1b[31m", "text:ab", "\x1b[32m"}, "\x1b[31mab\x1b[32m"},
    {"a cursor move between keeps both",
     {"\x1b[31m", "\x1b[5;1H", "\x1b[32m"},
     "\x1b[31m\x1b[5;1H\x1b[32m"},
    {"private modes are not SGR", {"\x1b[31m", "\x1b[?25l"}, "\x1b[31m\x1b[?25l"},
    {"a sequence cut short is sent as it is", {"\x1b[31m", "\x1b[4"}, "\x1b[31m\x1b[4"},
};

class TermOutputSgr : public ::testing::TestWithParam<SgrCase> {};

TEST_P(TermOutputSgr, MergesOnlyAdjacentSgr) {
    TermOutput out;
    for (const std::string& piece : GetParam().Pieces) {
        // Searching back from position 0 can match only at the start, so this is a prefix test;
        // the 5 below skips "text:".
        if (piece.rfind("text:", 0) == 0) {
            TermOutputText(out, piece.data() + 5, piece.size() - 5);
        } else {
            TermOutputAppend(out, piece);
        }
    }
    EXPECT_EQ(out.Bytes, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TermOutputSgr, ::testing::ValuesIn(SgrCases),
                         [](const ::testing::TestParamInfo<SgrCase>& param) {
                             std::string name;
                             for (const char* p = param.param.Name; *p != 0; ++p) {
                                 // GoogleTest names allow no spaces or punctuation: "256-colour
                                 // forms" becomes 256_colour_forms. Rows must stay distinct after
                                 // this.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(TermOutput, ClearForgetsTheOpenSequence) {
    TermOutput out;
    TermOutputAppend(out, "\x1b[31m");
    TermOutputClear(out);
    // Must start a new sequence, since the one it could have joined is gone from the buffer.
    TermOutputAppend(out, "\x1b[32m");
    EXPECT_EQ(out.Bytes, "\x1b[32m");
}

}  // namespace
