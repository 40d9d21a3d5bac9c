// The 64-bit division helpers of the i686 runtime, against the division of
// the machine the test runs on.
#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

#include "runtime/RuntimeNames.h"

extern "C" {
uint64_t RT(__udivmoddi4)(uint64_t n, uint64_t d, uint64_t* remainder);
uint64_t RT(__udivdi3)(uint64_t n, uint64_t d);
uint64_t RT(__umoddi3)(uint64_t n, uint64_t d);
int64_t RT(__divdi3)(int64_t n, int64_t d);
int64_t RT(__moddi3)(int64_t n, int64_t d);
}

TEST(RuntimeDivide, QuotientsAndRemaindersMatchTheProcessorsForEveryKindOfOperand) {
    // The fixed values straddle the 32-bit boundary, from 0x7FFFFFFF through 0x100000001, where a
    // divisor's high word turns from zero to non-zero. They also cover the signed extremes.
    std::vector<uint64_t> values = {0,
                                    1,
                                    2,
                                    3,
                                    7,
                                    10,
                                    10000,
                                    0x7FFFFFFF,
                                    0x80000000,
                                    0xFFFFFFFF,
                                    0x100000000ull,
                                    0x100000001ull,
                                    0x123456789ABCDEFull,
                                    0x7FFFFFFFFFFFFFFFull,
                                    0x8000000000000000ull,
                                    0xFFFFFFFFFFFFFFFFull};
    // And pseudo-random ones of every length.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 64; ++i) {
        // The multiply and add wrap modulo 2^64, so the sequence needs no overflow check.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        // Shifts run from 0 to 63, so lengths run from a full 64 bits down to one bit. For
        // example, i = 32 leaves a value below 2^32.
        values.push_back(x >> (i % 64));
    }
    for (uint64_t n : values) {
        for (uint64_t d : values) {
            // Division by zero is undefined in C, so the reference quotient has no defined answer.
            if (d == 0)
                continue;
            uint64_t r = 0;
            // ASSERT stops at the first mismatch among up to 80 × 80 pairs and prints the
            // operands.
            ASSERT_EQ(n / d, RT(__udivmoddi4)(n, d, &r)) << n << " / " << d;
            ASSERT_EQ(n % d, r) << n << " % " << d;
            ASSERT_EQ(n / d, RT(__udivdi3)(n, d));
            ASSERT_EQ(n % d, RT(__umoddi3)(n, d));
            // The same bits are read as signed, so 0xFFFFFFFFFFFFFFFF becomes -1 and every sign
            // combination is covered.
            int64_t sn = static_cast<int64_t>(n), sd = static_cast<int64_t>(d);
            // 2^63 does not fit in int64_t, and the skip also spares the remainder.
            if (sn == INT64_MIN && sd == -1)
                continue; // overflows in C as on the processor
            // C truncates toward zero and gives the remainder the dividend's sign: -7 / 2 is -3
            // and -7 % 2 is -1.
            ASSERT_EQ(sn / sd, RT(__divdi3)(sn, sd)) << sn << " / " << sd;
            ASSERT_EQ(sn % sd, RT(__moddi3)(sn, sd)) << sn << " % " << sd;
        }
    }
}
