// The runtime's memory, string, character and number functions, against the
// C library of the machine the test runs on where msvcrt.dll answers the
// same, and against msvcrt.dll's answers where it does not.
#include <gtest/gtest.h>

#include <ctype.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "runtime/RuntimeC.h"

namespace {

// Folds any int to -1, 0 or 1, so the host library's strcmp family, which may return any
// magnitude, can be compared with the runtime's, which these tests expect to return exactly -1, 0
// or 1: Sign(-37) is 0 - 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Empty text, prefixes of one another, a last byte that differs, upper case, bytes above 0x7F, '_'
// and '[' (which lie between 'Z' and 'a'), and a 16-byte text longer than a few words; every pair
// is tried below.
const char* const kTexts[] = {
    "",  "a",     "ab",    "abc", "abd", "ABC",         "abcdefghijklmnop",
    "b", "a\xE4", "a\xC4", "_",   "[",   "hello world", "Z"};

} // namespace

TEST(RuntimeMemory, CopiesMovesAndFillsEveryAlignmentAndLength) {
    // Every source and target offset within two words and every length up
    // to several words: the word loops and the byte loops around them.
    const size_t kSpan = 64;
    // Each byte is i * 7 + 1, so neighbouring bytes differ and a copy from the wrong offset shows.
    std::vector<unsigned char> source(kSpan + 16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    for (size_t from = 0; from < 16; ++from) {
        for (size_t to = 0; to < 16; ++to) {
            // With n at most 48 and both offsets at most 15, every copy stays within the 80 bytes.
            for (size_t n = 0; n <= kSpan - 16; ++n) {
                // Both buffers start as 0xEE, so any byte written outside [to, to + n) shows in
                // the whole-vector compare.
                std::vector<unsigned char> ours(kSpan + 16, 0xEE), want(kSpan + 16, 0xEE);
                RT(memcpy)(ours.data() + to, source.data() + from, n);
                memcpy(want.data() + to, source.data() + from, n);
                ASSERT_EQ(want, ours) << "memcpy " << from << " " << to << " " << n;

                // Overlapping moves, both ways, within one buffer.
                std::vector<unsigned char> moved(source), wanted(source);
                // Source and target lie in one copy of `source`, so from < to and from > to
                // overlap in opposite directions.
                RT(memmove)(moved.data() + to, moved.data() + from, n);
                memmove(wanted.data() + to, wanted.data() + from, n);
                ASSERT_EQ(wanted, moved) << "memmove " << from << " " << to << " " << n;

                std::vector<unsigned char> filled(kSpan + 16, 0xEE), fill(kSpan + 16, 0xEE);
                // The value 0x1A5 stores only its low byte 0xA5; the return must be the target
                // pointer.
                EXPECT_EQ(filled.data() + to, RT(memset)(filled.data() + to, 0x1A5, n));
                memset(fill.data() + to, 0x1A5, n);
                ASSERT_EQ(fill, filled) << "memset " << to << " " << n;
            }
        }
    }
}

TEST(RuntimeMemory, ComparesAndSearchesBytesAsUnsigned) {
    const unsigned char a[] = {1, 2, 0x80, 4};
    const unsigned char b[] = {1, 2, 0x7F, 4};
    // 0x80 against 0x7F: as unsigned bytes a is larger and the answer is exactly 1 (as signed
    // chars it would be smaller).
    EXPECT_EQ(1, RT(memcmp)(a, b, 4));
    EXPECT_EQ(-1, RT(memcmp)(b, a, 4));
    EXPECT_EQ(0, RT(memcmp)(a, b, 2));
    // A length of zero compares nothing and must give 0.
    EXPECT_EQ(0, RT(memcmp)(a, b, 0));
    EXPECT_EQ(a + 2, RT(memchr)(a, 0x80, 4));
    EXPECT_EQ(a + 2, RT(memchr)(a, 0x180, 4)); // the value as an unsigned char
    // Three bytes end before the 4 at a[3], so nothing is found.
    EXPECT_EQ(nullptr, RT(memchr)(a, 4, 3));
}

TEST(RuntimeStrings, MeasureCompareAndSearchAsTheCLibraryDoes) {
    for (const char* a : kTexts) {
        EXPECT_EQ(strlen(a), RT(strlen)(a)) << a;
        // Limits 0 to 4 fall below, at and above the lengths of the short texts.
        for (size_t max = 0; max < 5; ++max)
            EXPECT_EQ(strnlen(a, max), RT(strnlen)(a, max)) << a;
        for (const char* b : kTexts) {
            EXPECT_EQ(Sign(strcmp(a, b)), RT(strcmp)(a, b)) << a << " " << b;
            for (size_t n = 0; n < 5; ++n)
                EXPECT_EQ(Sign(strncmp(a, b, n)), RT(strncmp)(a, b, n)) << a << " " << b << n;
            // Pointers are compared, so a match must be at the same place in `a`; an empty `b`
            // matches at `a` itself.
            EXPECT_EQ(strstr(a, b), RT(strstr)(a, b)) << a << " " << b;
            EXPECT_EQ(strpbrk(a, b), RT(strpbrk)(a, b)) << a << " " << b;
            EXPECT_EQ(strspn(a, b), RT(strspn)(a, b)) << a << " " << b;
            EXPECT_EQ(strcspn(a, b), RT(strcspn)(a, b)) << a << " " << b;
        }
        // 0 finds the terminator; 0xE4 must find the byte "\xE4" in "a\xE4" once converted to
        // char.
        for (int c : {int{'a'}, int{'b'}, int{'l'}, int{'o'}, 0, 0xE4, int{'z'}}) {
            EXPECT_EQ(strchr(a, c), RT(strchr)(a, c)) << a << " " << c;
            EXPECT_EQ(strrchr(a, c), RT(strrchr)(a, c)) << a << " " << c;
        }
    }
}

TEST(RuntimeStrings, CopyAndAppendAsTheCLibraryDoes) {
    for (const char* a : kTexts) {
        for (size_t n = 0; n < 6; ++n) {
            char ours[40], want[40];
            // The '#' fill makes the whole 40 bytes comparable: strncpy pads with zeros up to n
            // and writes no terminator when `a` is longer than n.
            memset(ours, '#', sizeof ours);
            memset(want, '#', sizeof want);
            EXPECT_EQ(ours, RT(strncpy)(ours, a, n));
            strncpy(want, a, n);
            EXPECT_EQ(0, memcmp(ours, want, sizeof ours)) << "strncpy " << a << " " << n;

            // strncat appends at most n bytes after "xy" and always a terminator.
            strcpy(ours, "xy");
            strcpy(want, "xy");
            EXPECT_EQ(ours, RT(strncat)(ours, a, n));
            strncat(want, a, n);
            EXPECT_STREQ(want, ours) << "strncat " << a << " " << n;
        }
        // "pre-" plus the longest text (16 bytes) and its terminator fit in 40.
        char ours[40] = "pre-";
        EXPECT_EQ(ours, RT(strcat)(ours, a));
        EXPECT_EQ(std::string("pre-") + a, ours);
        EXPECT_EQ(ours, RT(strcpy)(ours, a));
        EXPECT_STREQ(a, ours);
    }
}

TEST(RuntimeStrings, CharacterClassesAndCaseAreTheCLocales) {
    // Every unsigned char value; the class tests return any nonzero for true, so only truth is
    // compared, while the case mappings must match exactly in the default C locale.
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(!!isalpha(c), !!RT(isalpha)(c)) << c;
        EXPECT_EQ(!!isdigit(c), !!RT(isdigit)(c)) << c;
        EXPECT_EQ(!!isxdigit(c), !!RT(isxdigit)(c)) << c;
        EXPECT_EQ(!!isalnum(c), !!RT(isalnum)(c)) << c;
        EXPECT_EQ(!!isspace(c), !!RT(isspace)(c)) << c;
        EXPECT_EQ(!!isupper(c), !!RT(isupper)(c)) << c;
        EXPECT_EQ(!!islower(c), !!RT(islower)(c)) << c;
        EXPECT_EQ(!!isprint(c), !!RT(isprint)(c)) << c;
        EXPECT_EQ(tolower(c), RT(tolower)(c)) << c;
        EXPECT_EQ(toupper(c), RT(toupper)(c)) << c;
    }
}

TEST(RuntimeStrings, CaseInsensitiveCompareLowersAsciiLettersOnly) {
    EXPECT_EQ(0, RT(_stricmp)("Generation", "GENERATION"));
    EXPECT_EQ(-1, RT(_stricmp)("_", "A")); // lowered: '_' before 'a'
    // "a" equals "A", then 'b' meets the end of the shorter text.
    EXPECT_EQ(1, RT(_stricmp)("ab", "A"));
    EXPECT_EQ(1, RT(_stricmp)("\xE4", "\xC4")); // no case beyond ASCII
    EXPECT_EQ(0, RT(_strnicmp)("SignalX", "signaly", 6));
    // The seventh byte decides: 'X' lowered to 'x' before 'y'.
    EXPECT_EQ(-1, RT(_strnicmp)("SignalX", "signaly", 7));
}

TEST(RuntimeStrings, MultibyteCompareTakesALeadByteAndItsTrailAsOneCharacter) {
    auto compare = [](const char* a, const char* b, const unsigned char* lead) {
        return RtCompareNoCaseMultibyte(reinterpret_cast<const unsigned char*>(a),
                                        reinterpret_cast<const unsigned char*>(b), lead);
    };
    // A nonzero entry marks a lead byte; only 0x81 is one here.
    unsigned char lead[256] = {};
    lead[0x81] = 1;
    EXPECT_EQ(0, compare("Lab\x81\x41", "LAB\x81\x41", lead));
    EXPECT_EQ(-1, compare("\x81\x41", "\x81\x61", lead)); // a trail byte has no case
    EXPECT_EQ(1, compare("\x81\x41", "z", lead));         // 0x8141 after 'z'
    EXPECT_EQ(0, compare("ab\x81", "AB", lead));          // a lead byte alone ends the text
    // A single-byte code page: as _stricmp.
    EXPECT_EQ(0, compare("\x81\x41", "\x81\x61", nullptr));
    // Without a table: '_' (0x5F) against 'A' lowered to 'a' (0x61).
    EXPECT_EQ(-1, compare("_", "A", nullptr));
}

TEST(RuntimeNumbers, ReadAsMsvcrtReadsThem) {
    // `used` is how many characters `end` must lie past `text`.
    struct Case {
        const char* text;
        int base;
        long value;
        size_t used;
    };
    // Traces: "  -42xyz" is two spaces, a sign and two digits, 5; "09" in base 0 is octal, 9 stops
    // it after the 0; "zz" in base 36 is 35 * 36 + 35 = 1295; bases 1 and 37 read nothing.
    const Case cases[] = {
        {"  -42xyz", 10, -42, 5},
        {"+17", 10, 17, 3},
        {"0x1A", 0, 26, 4},
        {"0X1a", 16, 26, 4},
        {"012", 0, 10, 3},
        {"09", 0, 0, 1},
        {"zz", 36, 1295, 2},
        {"", 10, 0, 0},
        {"  ", 10, 0, 0},
        {"-", 10, 0, 0},
        {"12", 1, 0, 0},
        {"12", 37, 0, 0},
        {"\t\n 8", 10, 8, 4},
        {"1a", 10, 1, 1},
        // msvcrt.dll reads nothing of a "0x" without digits (C99 reads the 0).
        {"0x", 16, 0, 0},
        {"0xg", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Reset before each call so a pointer left from the case before cannot pass.
        char* end = nullptr;
        EXPECT_EQ(c.value, RT(strtol)(c.text, &end, c.base)) << c.text;
        EXPECT_EQ(c.text + c.used, end) << c.text;
        end = nullptr;
        // strtoul takes the same cases; -42 comes back as its unsigned wrap.
        EXPECT_EQ(static_cast<unsigned long>(c.value), RT(strtoul)(c.text, &end, c.base)) << c.text;
        EXPECT_EQ(c.text + c.used, end) << c.text;
    }
    // Out of range: clamped, the digits all read.
    char* end = nullptr;
    // Twenty-three digits exceed any long.
    const char* big = "99999999999999999999999";
    EXPECT_EQ(LONG_MAX, RT(strtol)(big, &end, 10));
    EXPECT_EQ(big + strlen(big), end);
    EXPECT_EQ(LONG_MIN, RT(strtol)("-99999999999999999999999", nullptr, 10));
    EXPECT_EQ(ULONG_MAX, RT(strtoul)(big, nullptr, 10));
    // strtoul negates in unsigned arithmetic: -1 becomes ULONG_MAX.
    EXPECT_EQ(ULONG_MAX, RT(strtoul)("-1", nullptr, 10));
    // Compared with the host library, as the answer depends on the width of long: LONG_MIN where
    // long has 64 bits, clamped where it has 32.
    EXPECT_EQ(strtol("-9223372036854775808", nullptr, 10),
              RT(strtol)("-9223372036854775808", nullptr, 10));
    EXPECT_EQ(strtoul("0xFFFFFFFF", nullptr, 0), RT(strtoul)("0xFFFFFFFF", nullptr, 0));
    EXPECT_EQ(12, RT(atoi)("  12abc"));
    EXPECT_EQ(-3, RT(atol)("-3"));
    // The overflowing text clamps to INT_MAX as well.
    EXPECT_EQ(INT_MAX, RT(atoi)(big));
}
