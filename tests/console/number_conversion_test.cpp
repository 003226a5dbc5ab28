// The number conversion: decimal and hexadecimal, signs, blanks, and every
// way a text fails to be a number.
#include <gtest/gtest.h>

#include <cstring>

#include "console/number_conversion.h"

namespace {

struct NumberCase {
    const char* Text;
    bool Converts;
    int32_t Value;
};

const NumberCase NumberCases[] = {
    {"0", true, 0},
    {"18", true, 18},
    {"  7", true, 7},
    {"\t 7", true, 7},
    {"+5", true, 5},
    {"-1", true, -1},
    {"007", true, 7},
    {"$5", true, 5},
    {"$1f", true, 31},
    {"$FF", true, 255},
    {"+$10", true, 16},
    {"-$10", true, -16},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"$7FFFFFFF", true, 2147483647},
    {"$FFFFFFFF", true, -1},  // hexadecimal fills all 32 bits
    {"$000000001", true, 1},  // leading zeros are no extra digits
    {"", false, 0},
    {"   ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"$", false, 0},
    {"x", false, 0},
    {"5x", false, 0},
    {"5 ", false, 0},  // nothing may follow, blanks included
    {"1 2", false, 0},
    {"$G", false, 0},
    {"$5x", false, 0},
    {"12.5", false, 0},
    {"--5", false, 0},
    {"+-5", false, 0},
    {"$-5", false, 0},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999", false, 0},
    {"$100000000", false, 0},
    {"$123456789", false, 0},
};

TEST(NumberConversionTest, ConvertsOrFailsAsTheTextSays) {
    for (const NumberCase& c : NumberCases) {
        int32_t value = 12345;
        bool converted = ConvertNumber(c.Text, static_cast<uint8_t>(std::strlen(c.Text)), value);
        EXPECT_EQ(converted, c.Converts) << '"' << c.Text << '"';
        // A failed conversion leaves the value as it was.
        EXPECT_EQ(value, c.Converts ? c.Value : 12345) << '"' << c.Text << '"';
    }
}

TEST(NumberConversionTest, ReadsOnlyTheGivenLength) {
    int32_t value = 0;
    EXPECT_TRUE(ConvertNumber("12x", 2, value));
    EXPECT_EQ(value, 12);
    ShortString text = MakeShortString("$A");
    EXPECT_TRUE(ConvertNumber(text, value));
    EXPECT_EQ(value, 10);
}

}  // namespace
