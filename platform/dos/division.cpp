// 64-bit division, which the compiler calls in libgcc for int64_t '/' and
// '%' and which no library provides here: shift and subtract, one quotient
// bit a step. Division by zero gives a zero quotient and the dividend as the
// remainder instead of a trap.
#include <stdint.h>

namespace {

uint64_t DivideUnsigned(uint64_t dividend, uint64_t divisor, uint64_t& remainder) {
    uint64_t quotient = 0;
    uint64_t rest = 0;
    if (divisor == 0) {
        remainder = dividend;
        return 0;
    }
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((dividend >> bit) & 1);
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= uint64_t{1} << bit;
        }
    }
    remainder = rest;
    return quotient;
}

uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

}  // namespace

extern "C" {

// Truncates towards zero; the remainder takes the sign of the dividend.
int64_t __divmoddi4(int64_t dividend, int64_t divisor, int64_t* remainder) {
    uint64_t rest;
    uint64_t quotient = DivideUnsigned(Magnitude(dividend), Magnitude(divisor), rest);
    bool negative = (dividend < 0) != (divisor < 0);
    if (remainder != nullptr) {
        *remainder = static_cast<int64_t>(dividend < 0 ? 0 - rest : rest);
    }
    return static_cast<int64_t>(negative ? 0 - quotient : quotient);
}

int64_t __divdi3(int64_t dividend, int64_t divisor) {
    return __divmoddi4(dividend, divisor, nullptr);
}

}  // extern "C"
