// The 64-bit division helpers gcc calls on i686 for / and % on 64-bit
// integers (libgcc's names and contracts), in plain C: no 64-bit division
// in here, or gcc would call these very functions. A zero divisor ends in
// the processor's divide error, as a division instruction would.
#include <stdint.h>

#include "runtime/RuntimeNames.h"

uint64_t RT(__udivmoddi4)(uint64_t n, uint64_t d, uint64_t* remainder);
uint64_t RT(__udivdi3)(uint64_t n, uint64_t d);
uint64_t RT(__umoddi3)(uint64_t n, uint64_t d);
int64_t RT(__divdi3)(int64_t n, int64_t d);
int64_t RT(__moddi3)(int64_t n, int64_t d);

static int LeadingZeros(uint64_t v) {
    uint32_t high = (uint32_t)(v >> 32);
    return high ? __builtin_clz(high) : 32 + __builtin_clz((uint32_t)v);
}

uint64_t RT(__udivmoddi4)(uint64_t n, uint64_t d, uint64_t* remainder) {
    uint64_t q = 0;
    if (d == 0 || ((n >> 32) == 0 && (d >> 32) == 0)) {
        // Both fit in 32 bits: one division instruction (which faults on 0).
        uint32_t n32 = (uint32_t)n, d32 = (uint32_t)d;
        q = n32 / d32;
        n = n32 % d32;
    } else if (n >= d) {
        // Schoolbook division in base 2, from the divisor aligned under the
        // dividend's highest bit.
        int shift = LeadingZeros(d) - LeadingZeros(n);
        d <<= shift;
        for (int i = 0; i <= shift; ++i) {
            q <<= 1;
            if (n >= d) {
                n -= d;
                q |= 1;
            }
            d >>= 1;
        }
    }
    if (remainder)
        *remainder = n;
    return q;
}

uint64_t RT(__udivdi3)(uint64_t n, uint64_t d) {
    return RT(__udivmoddi4)(n, d, 0);
}

uint64_t RT(__umoddi3)(uint64_t n, uint64_t d) {
    uint64_t r;
    RT(__udivmoddi4)(n, d, &r);
    return r;
}

static uint64_t Magnitude(int64_t v) {
    return v < 0 ? 0 - (uint64_t)v : (uint64_t)v;
}

// Truncated towards zero, as C divides.
int64_t RT(__divdi3)(int64_t n, int64_t d) {
    uint64_t q = RT(__udivmoddi4)(Magnitude(n), Magnitude(d), 0);
    return (int64_t)((n < 0) != (d < 0) ? 0 - q : q);
}

// The remainder takes the dividend's sign.
int64_t RT(__moddi3)(int64_t n, int64_t d) {
    uint64_t r;
    RT(__udivmoddi4)(Magnitude(n), Magnitude(d), &r);
    return (int64_t)(n < 0 ? 0 - r : r);
}
