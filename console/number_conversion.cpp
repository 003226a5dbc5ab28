// The number conversion: text to a signed 32-bit integer, decimal or, after a
// dollar sign, hexadecimal.
#include "console/number_conversion.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

bool ConvertNumber(const char* chars, uint8_t length, int32_t& value) {
    uint16_t i = 0;
    while (i < length && IsBlank(chars[i])) {
        ++i;
    }
    bool negative = false;
    if (i < length && (chars[i] == '+' || chars[i] == '-')) {
        negative = chars[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < length && chars[i] == '$') {
        hex = true;
        ++i;
    }
    if (i >= length) {
        return false;  // nothing where the digits belong
    }
    // The magnitude is gathered in 64 bits so that one digit too many is seen
    // before anything wraps.
    uint64_t magnitude = 0;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    for (; i < length; ++i) {
        int digit = hex                                    ? HexDigitValue(chars[i])
                    : (chars[i] >= '0' && chars[i] <= '9') ? chars[i] - '0'
                                                           : -1;
        if (digit < 0) {
            return false;
        }
        magnitude = magnitude * (hex ? 16u : 10u) + static_cast<uint64_t>(digit);
        if (magnitude > limit) {
            return false;
        }
    }
    // A hexadecimal number fills all 32 bits: $FFFFFFFF is -1.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) {
        bits = 0u - bits;
    }
    value = static_cast<int32_t>(bits);
    return true;
}

bool ConvertNumber(const ShortString& text, int32_t& value) {
    return ConvertNumber(text.Chars, text.Length, value);
}
