// strtol and its kin, with msvcrt.dll's reading: leading white space, a
// sign, and for base 0 or 16 a "0x" prefix; nothing read when no digit
// follows (the end is then the text's start, "0x" included). A value out
// of range is clamped. errno is not set: nothing in the utility reads it.
#include <limits.h>

#include "runtime/RuntimeC.h"

static int DigitValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = RT(tolower)(c);
    return c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99;
}

// The magnitude read, *negative for a '-', *overflow when it exceeds
// `limit` (then clamped to it).
static unsigned long ReadNumber(const char* s, char** end, int base, unsigned long limit,
                                int* negative, int* overflow) {
    const char* p = s;
    *negative = *overflow = 0;
    if (end)
        *end = (char*)s;
    if (base < 0 || base == 1 || base > 36)
        return 0;
    while (RT(isspace)((unsigned char)*p))
        ++p;
    if (*p == '-' || *p == '+')
        *negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = *p == '0' ? 8 : 10;
    }
    unsigned long value = 0;
    const char* digits = p;
    for (int d; (d = DigitValue((unsigned char)*p)) < base; ++p) {
        if (value > (limit - (unsigned long)d) / (unsigned long)base)
            *overflow = 1;
        else
            value = value * (unsigned long)base + (unsigned long)d;
    }
    if (p == digits)
        return 0;
    if (end)
        *end = (char*)p;
    return *overflow ? limit : value;
}

long RT(strtol)(const char* s, char** end, int base) {
    int negative, overflow;
    // LONG_MIN's magnitude is one more than LONG_MAX's.
    unsigned long limit = (unsigned long)LONG_MAX + 1;
    unsigned long v = ReadNumber(s, end, base, limit, &negative, &overflow);
    if (negative)
        return v == limit ? LONG_MIN : -(long)v;
    return v >= limit ? LONG_MAX : (long)v;
}

unsigned long RT(strtoul)(const char* s, char** end, int base) {
    int negative, overflow;
    unsigned long v = ReadNumber(s, end, base, ULONG_MAX, &negative, &overflow);
    return negative && !overflow ? 0 - v : v;
}

long RT(atol)(const char* s) {
    return RT(strtol)(s, 0, 10);
}

int RT(atoi)(const char* s) {
    long v = RT(strtol)(s, 0, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}
