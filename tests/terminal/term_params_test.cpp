// Terminfo parameter strings filled in: the codes the terminals' cup, sgr,
// setaf and csr use, the stack language's corners, and padding left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/terminal/term_params.h"
#include "tests/terminal/term_test_terminals.h"

namespace {

struct ParamsCase {
    const char* Name;
    std::string Capability;
    std::vector<long> Params;
    std::string Expected;
};

const char* XtermSetaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
const char* XtermSgr =
    "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;%?"
    "%p7%t;8%;m";

const ParamsCase ParamsCases[] = {
    {"cup counts from 1 after %i", "\x1b[%i%p1%d;%p2%dH", {4, 0}, "\x1b[5;1H"},
    {"parameters in another order", "\x1b[%p2%d;%p1%dH", {3, 7}, "\x1b[7;3H"},
    {"setaf: a dark colour", XtermSetaf, {1}, "\x1b[31m"},
    {"setaf: a bright colour", XtermSetaf, {9}, "\x1b[91m"},
    {"setaf: past 16", XtermSetaf, {200}, "\x1b[38;5;200m"},
    {"sgr: nothing set", XtermSgr, {0, 0, 0, 0, 0, 0, 0, 0, 0}, "\x1b(B\x1b[0m"},
    {"sgr: bold, underline and the line-drawing set",
     XtermSgr,
     {0, 1, 0, 0, 0, 1, 0, 0, 1},
     "\x1b(0\x1b[0;1;4m"},
    {"sgr: standout or reverse is 7", XtermSgr, {0, 0, 1, 0, 0, 0, 0, 0, 0}, "\x1b(B\x1b[0;7m"},
    {"nested conditions take the inner else", "%?%p1%t%?%p2%ta%eb%;%ec%;", {1, 0}, "b"},
    {"a false outer condition skips the inner one", "%?%p1%t%?%p2%ta%eb%;%ec%;", {0, 1}, "c"},
    {"arithmetic and comparison", "%p1%p2%*%{3}%-%d,%p1%p2%>%d", {4, 5}, "17,0"},
    {"division and remainder by zero give 0", "%p1%{0}%/%d%p1%{0}%m%d", {9}, "00"},
    {"variables", "%p1%Pa%ga%ga%+%d", {21}, "42"},
    {"upper-case variables are apart from lower-case ones",
     "%{1}%PA%{2}%Pz%{3}%PZ%gA%d%gz%d%gZ%d",
     {},
     "123"},
    {"a character constant", "%'A'%p1%+%c", {2}, "C"},
    {"%c of 0 sends 200 octal", "%p1%c", {0}, "\x80"},
    {"printf widths and forms", "%p1%03d|%p1%x|%p1%:-4d|", {10}, "010|a|10  |"},
    {"a literal percent", "100%%", {}, "100%"},
    {"logic and bit operators", "%p1%p2%&%d%p1%p2%|%d%p1%!%d%p1%p2%A%d%p1%p2%O%d", {6, 3}, "27011"},
    {"an empty stack gives 0", "%d", {}, "0"},
    {"a string without %p takes the parameters in order", "\x1b[%d;%dr", {2, 9}, "\x1b[2;9r"},
};

class FillParamsTable : public ::testing::TestWithParam<ParamsCase> {};

TEST_P(FillParamsTable, GivesTheTerminalsBytes) {
    const ParamsCase& c = GetParam();
    EXPECT_EQ(FillParams(c.Capability, c.Params.data(), static_cast<int>(c.Params.size())),
              c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Strings, FillParamsTable, ::testing::ValuesIn(ParamsCases),
                         CaseName<ParamsCase>);

TEST(Filled, LeavesPaddingOutAndGivesNothingForAMissingString) {
    EXPECT_EQ(Filled("\x1b[%p1%dX$<5>", 12), "\x1b[12X");
    EXPECT_EQ(Filled("$<2/>\x1b[K", 0), "\x1b[K");
    EXPECT_EQ(Filled("", 3, 4), "");
    // The parameters past the two given are 0.
    EXPECT_EQ(Filled("\x1b[%p3%d;%p9%dm$<1>", 5, 6), "\x1b[0;0m");
    // A padding mark left open ends the string there.
    EXPECT_EQ(WithoutPadding("\x1b[K$<5"), "\x1b[K");
}

// Filled strings are kept and given again: strings of the same length and
// parameters in another order never get each other's result, however they
// alternate.
TEST(Filled, KeptStringsBelongToTheirCapabilityAndParameters) {
    const char* rowFirst = "\x1b[%i%p1%d;%p2%dH";
    const char* columnFirst = "\x1b[%i%p2%d;%p1%dH";
    for (int round = 0; round < 3; ++round) {
        for (long row = 0; row < 30; ++row) {
            for (long column : {0L, 7L, 79L}) {
                std::string r = std::to_string(row + 1);
                std::string c = std::to_string(column + 1);
                ASSERT_EQ(Filled(rowFirst, row, column), "\x1b[" + r + ";" + c + "H");
                ASSERT_EQ(Filled(columnFirst, row, column), "\x1b[" + c + ";" + r + "H");
                ASSERT_EQ(Filled(rowFirst, column, row), "\x1b[" + c + ";" + r + "H");
            }
        }
    }
}

// Strings the evaluator fills (padding makes csr one of them) are kept too:
// a region asked for with one top and more bottoms than strings are kept
// never gets the string of another bottom back.
TEST(Filled, KeptEvaluatedStringsBelongToBothParameters) {
    const char* paddedCsr = "\x1b[%i%p1%d;%p2%dr$<2>";
    for (int round = 0; round < 2; ++round) {
        for (long top : {0L, 23L}) {
            for (long bottom = 0; bottom < 2000; ++bottom) {
                ASSERT_EQ(Filled(paddedCsr, top, bottom), "\x1b[" + std::to_string(top + 1) + ";" +
                                                              std::to_string(bottom + 1) + "r")
                    << top << "," << bottom;
            }
        }
    }
}

// Strings of the plain kind (literal bytes and decimals) are filled in
// without the evaluator: whatever the form, the bytes and their length must
// be the evaluator's, padding left out.
TEST(Filled, GivesWhatTheEvaluatorGivesAndItsLength) {
    const char* capabilities[] = {
        "\x1b[%i%p1%d;%p2%dH",  // cup
        "\x1b[%i%p2%d;%p1%dH",  // parameters the other way round
        "\x1b[%p1%dC",          // cuf
        "\x1b[%i%p1%dG",        // hpa
        "%i%i%p1%d,%p2%d",      // counted up twice
        "%p1%d%p1%d%p2%d",      // a parameter twice
        "\x1b[%p1%dX$<5>",      // padding
        "\x1b[%d;%dr",          // no %p: the parameters in order
        "100%%%p1%d",           // a literal percent
        "\x1b[%p1%02dm",        // a printf width
        "\x1b[3%p1%dm",         // setaf of 8 colours
        XtermSetaf,
    };
    for (const char* capability : capabilities) {
        for (long a : {0L, 1L, 9L, 10L, 99L, 100L, 254L, -1L, -12L}) {
            for (long b : {0L, 7L, 79L, -3L}) {
                long params[2] = {a, b};
                std::string expected = WithoutPadding(FillParams(capability, params, 2));
                ASSERT_EQ(Filled(capability, a, b), expected) << capability << " " << a << "," << b;
                ASSERT_EQ(FilledLength(capability, a, b), expected.size())
                    << capability << " " << a << "," << b;
                std::string appended = "x";
                AppendFilled(appended, capability, a, b);
                ASSERT_EQ(appended, "x" + expected);
            }
        }
    }
}

}  // namespace
