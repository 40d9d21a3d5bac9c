// The C library's string functions and character classes, in the "C"
// locale, which is the one msvcrt.dll starts in and the utility never
// leaves. -ffreestanding, as Memory.c.
#include "runtime/RuntimeC.h"

// Walks to the terminator and answers the distance, so an empty string gives 0.
size_t RT(strlen)(const char* s) {
    const char* p = s;
    while (*p)
        ++p;
    return (size_t)(p - s);
}

// The bound is tested before the byte is read, so s[max] is never touched and a max of 0 answers 0
// without reading s at all.
size_t RT(strnlen)(const char* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n])
        ++n;
    return n;
}

// The terminator is stored before the loop's test sees it, so it is copied too.
char* RT(strcpy)(char* to, const char* from) {
    char* d = to;
    while ((*d++ = *from++) != '\0') {
    }
    return to;
}

// Pads with zeros up to `size`: "ab" with a size of 4 gives 'a' 'b' 0 0. When `from` has `size`
// bytes or more, no terminator is written.
char* RT(strncpy)(char* to, const char* from, size_t size) {
    size_t i = 0;
    for (; i < size && from[i]; ++i)
        to[i] = from[i];
    for (; i < size; ++i)
        to[i] = '\0';
    return to;
}

char* RT(strcat)(char* to, const char* from) {
    RT(strcpy)(to + RT(strlen)(to), from);
    return to;
}

// Appends at most `size` bytes of `from`, then always a terminator, so `to` needs room for
// strlen(to) + min(size, strlen(from)) + 1 bytes. With a size of 0 only the terminator is
// rewritten.
char* RT(strncat)(char* to, const char* from, size_t size) {
    char* d = to + RT(strlen)(to);
    while (size-- && *from)
        *d++ = *from++;
    *d = '\0';
    return to;
}

// Bytes compare as unsigned, so bytes above 0x7F sort after ASCII. The answer is only -1, 0 or 1.
int RT(strcmp)(const char* a, const char* b) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return *x == *y ? 0 : (*x < *y ? -1 : 1);
}

// Stops at the first difference or at a terminator both share; a size of 0 answers 0.
int RT(strncmp)(const char* a, const char* b, size_t size) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (; size; --size, ++x, ++y) {
        if (*x != *y)
            return *x < *y ? -1 : 1;
        if (!*x)
            break;
    }
    return 0;
}

// The byte is compared before the end test, so a `c` of 0 finds the terminator.
char* RT(strchr)(const char* s, int c) {
    for (;; ++s) {
        if (*s == (char)c)
            return (char*)s;
        if (!*s)
            return 0;
    }
}

// Keeps the last match until the terminator, which a `c` of 0 matches.
char* RT(strrchr)(const char* s, int c) {
    const char* found = 0;
    for (;; ++s) {
        if (*s == (char)c)
            found = s;
        if (!*s)
            return (char*)found;
    }
}

// An empty `sub` matches at `s`. The first byte is checked before strncmp, and strncmp stops where
// `s` ends, so a partial match at the tail never reads past it.
char* RT(strstr)(const char* s, const char* sub) {
    size_t n = RT(strlen)(sub);
    if (n == 0)
        return (char*)s;
    for (; *s; ++s) {
        if (*s == *sub && RT(strncmp)(s, sub, n) == 0)
            return (char*)s;
    }
    return 0;
}

// s[n] is tested first because strchr would find the set's own terminator for a 0 byte.
size_t RT(strspn)(const char* s, const char* set) {
    size_t n = 0;
    while (s[n] && RT(strchr)(set, s[n]))
        ++n;
    return n;
}

size_t RT(strcspn)(const char* s, const char* set) {
    size_t n = 0;
    while (s[n] && !RT(strchr)(set, s[n]))
        ++n;
    return n;
}

// When the span reaches the terminator, no byte of `set` occurs and the answer is null.
char* RT(strpbrk)(const char* s, const char* set) {
    s += RT(strcspn)(s, set);
    return *s ? (char*)s : 0;
}

int RT(tolower)(int c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

int RT(toupper)(int c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

int RT(isupper)(int c) {
    return c >= 'A' && c <= 'Z';
}

int RT(islower)(int c) {
    return c >= 'a' && c <= 'z';
}

int RT(isalpha)(int c) {
    return RT(isupper)(c) || RT(islower)(c);
}

int RT(isdigit)(int c) {
    return c >= '0' && c <= '9';
}

int RT(isxdigit)(int c) {
    return RT(isdigit)(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int RT(isalnum)(int c) {
    return RT(isalpha)(c) || RT(isdigit)(c);
}

// '\t' through '\r' covers tab, newline, vertical tab, form feed and carriage return.
int RT(isspace)(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int RT(isprint)(int c) {
    return c >= ' ' && c <= '~';
}

// Both sides lowered, as msvcrt.dll's _stricmp compares: '_' sorts before
// the letters.
int RT(_strnicmp)(const char* a, const char* b, size_t size) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (; size; --size, ++x, ++y) {
        int cx = RT(tolower)(*x);
        int cy = RT(tolower)(*y);
        if (cx != cy)
            return cx < cy ? -1 : 1;
        // Only cx needs testing here, because it equals cy.
        if (!cx)
            break;
    }
    return 0;
}

int RT(_stricmp)(const char* a, const char* b) {
    // A count of (size_t)-1 never runs out first, so only a shared terminator or a difference ends
    // the loop.
    return RT(_strnicmp)(a, b, (size_t)-1);
}

// One character of a multibyte text: a lead byte and its trail as one
// unit, else the byte lowered. A lead byte without a trail ends the text,
// as it does for msvcrt.dll.
static unsigned NextUnit(const unsigned char** p, const unsigned char* lead) {
    unsigned c = *(*p)++;
    if (lead && lead[c])
        return **p ? (c << 8) | *(*p)++ : 0;
    return (unsigned)RT(tolower)((int)c);
}

int RtCompareNoCaseMultibyte(const unsigned char* a, const unsigned char* b,
                             const unsigned char* lead) {
    // Units compare until one differs or both are 0, so a string that is a prefix of the other
    // sorts first.
    for (;;) {
        unsigned x = NextUnit(&a, lead);
        unsigned y = NextUnit(&b, lead);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}
