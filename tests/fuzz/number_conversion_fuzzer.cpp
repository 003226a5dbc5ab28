// Fuzz target: the reader's number conversion against a reference written
// here from the rules alone. Blanks are spaces and tabs; a sign may stand
// before the digits or before the dollar sign; decimal values must lie in the
// signed 32-bit range; hexadecimal values may use all 32 bits ($FFFFFFFF is
// -1), and a sign before the dollar negates that bit pattern.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/number_conversion.h"
#include "console/short_string.h"

namespace {

struct Reference {
    bool Ok;
    int32_t Value;
};

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t HexValue(char c) {
    if (IsDecimalDigit(c)) {
        return static_cast<uint32_t>(c - '0');
    }
    return static_cast<uint32_t>((c | 0x20) - 'a' + 10);
}

// Digits are checked for kind first, then for size by their count without
// leading zeros, and only then turned into a value.
Reference Convert(const char* text, size_t length) {
    const Reference failed{false, 0};
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool hex = i < length && text[i] == '$';
    if (hex) {
        ++i;
    }
    const size_t first = i;
    if (first == length) {
        return failed;
    }
    for (size_t k = first; k < length; ++k) {
        if (hex ? !IsHexDigit(text[k]) : !IsDecimalDigit(text[k])) {
            return failed;
        }
    }
    size_t significant = first;
    while (significant < length && text[significant] == '0') {
        ++significant;
    }
    const size_t count = length - significant;
    if (hex) {
        if (count > 8) {
            return failed;
        }
        uint32_t bits = 0;
        for (size_t k = significant; k < length; ++k) {
            bits = (bits << 4) | HexValue(text[k]);
        }
        if (negative) {
            bits = ~bits + 1u;
        }
        int32_t value;
        std::memcpy(&value, &bits, sizeof value);
        return {true, value};
    }
    const char* limit = negative ? "2147483648" : "2147483647";
    if (count > 10 || (count == 10 && std::memcmp(text + significant, limit, 10) > 0)) {
        return failed;
    }
    int64_t magnitude = 0;
    for (size_t k = significant; k < length; ++k) {
        magnitude = magnitude * 10 + (text[k] - '0');
    }
    return {true, static_cast<int32_t>(negative ? -magnitude : magnitude)};
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > ShortStringCapacity) {
        return -1;  // the conversion takes counted strings only
    }
    const char* text = reinterpret_cast<const char*>(data);
    const Reference expected = Convert(text, size);
    // A failed conversion must leave this as it was.
    const int32_t untouched = 0x5A5A5A5A;

    int32_t value = untouched;
    const bool ok = ConvertNumber(text, static_cast<uint8_t>(size), value);
    Check(ok == expected.Ok);
    Check(value == (ok ? expected.Value : untouched));

    ShortString counted;
    counted.Length = static_cast<uint8_t>(size);
    std::memcpy(counted.Chars, data, size);
    int32_t countedValue = untouched;
    Check(ConvertNumber(counted, countedValue) == ok);
    Check(countedValue == value);
    return 0;
}
