// The runtime's printf formatting, against the C library of the machine the
// test runs on where both follow C99, and against msvcrt.dll's answers
// where the callers were written for those.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "runtime/RuntimeC.h"

namespace {

// Formats into a 256-byte buffer with the runtime's vsnprintf and returns the first n bytes. A
// negative n is reported as a failure and gives an empty string.
std::string Ours(const char* format, ...) {
    char out[256];
    va_list args;
    va_start(args, format);
    int n = RT(vsnprintf)(out, sizeof out, format, args);
    va_end(args);
    EXPECT_GE(n, 0) << format;
    return std::string(out, n < 0 ? 0 : static_cast<size_t>(n));
}

// The host library's result is the reference, so its count goes unchecked.
std::string Theirs(const char* format, ...) {
    char out[256];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out, sizeof out, format, args);
    va_end(args);
    return std::string(out, n < 0 ? 0 : static_cast<size_t>(n));
}

// Both sides get identical arguments, and the stringized arguments name the failing call.
#define EXPECT_FORMATS_ALIKE(...) EXPECT_EQ(Theirs(__VA_ARGS__), Ours(__VA_ARGS__)) << #__VA_ARGS__

} // namespace

TEST(RuntimeFormat, IntegersReadAsTheCLibraryWritesThem) {
    // The 27 formats are crossed with 10 values for 270 comparisons. In them, %.0d prints nothing
    // for 0, '-' overrides '0' in %0-4d, and INT_MIN under %x prints 80000000.
    const char* formats[] = {"%d",     "%i",    "%5d|",  "%-5d|", "%05d",    "%+d",    "% d",
                             "%+ d",   "%.3d",  "%.0d|", "%x",    "%#x",     "%#X",    "%o",
                             "%#o",    "%u",    "%08X",  "%02X",  "%-8.3x|", "%+5.2d", "%-+6d|",
                             "%0-4d|", "%#08x", "%1d",   "%04d",  "%2x",     "%.10u"};
    const int values[] = {0, 1, -1, 7, 42, -42, 255, 4096, INT_MAX, INT_MIN};
    for (const char* format : formats) {
        for (int value : values)
            EXPECT_EQ(Theirs(format, value), Ours(format, value)) << format << " " << value;
    }
}

TEST(RuntimeFormat, LengthModifiersTakeTheirArgumentsSize) {
    EXPECT_FORMATS_ALIKE("%ld %lu %lX", LONG_MIN, ULONG_MAX, 0xABCDEFul);
    EXPECT_FORMATS_ALIKE("%lld %llu %llx", LLONG_MIN, ULLONG_MAX, 0x123456789ABCull);
    // The value is converted to the modifier's size: %hd of 70000 is 70000 - 65536 = 4464, and
    // %hhd of 300 is 44.
    EXPECT_FORMATS_ALIKE("%hd %hu %hhd %hhu", 70000, 70000, 300, 300);
    EXPECT_FORMATS_ALIKE("%zu %zx %jd %td", static_cast<size_t>(-1), static_cast<size_t>(12345),
                         INTMAX_MIN, static_cast<ptrdiff_t>(-5));
    EXPECT_FORMATS_ALIKE("%.20llo|%25lld", 01234567012345670123ull, -9000000000000000000ll);
    // msvcrt.dll's own sizes.
    EXPECT_EQ("-9223372036854775808 ffffffffffffffff 7",
              Ours("%I64d %I64x %I32d", INT64_MIN, UINT64_MAX, 7));
    // %Ix reads a pointer-sized argument, so it must match %zx on the host.
    EXPECT_EQ(Theirs("%zx", SIZE_MAX), Ours("%Ix", SIZE_MAX));
}

TEST(RuntimeFormat, TextCharactersAndStarsReadAsTheCLibraryWritesThem) {
    EXPECT_FORMATS_ALIKE("%s|%10s|%-10s|%.3s|%.0s|%-16s|", "abc", "abc", "abc", "abcdef", "x",
                         "Generation");
    EXPECT_FORMATS_ALIKE("%c|%5c|%-3c|%%", 'A', 'b', 'c');
    // The star arguments behave as follows: 6,1 gives "     1"; -6,3 left-justifies "3     "; 3,4
    // gives "004"; -1,5 ignores the precision and gives "5"; 8,2,"xyz" gives "      xy".
    EXPECT_FORMATS_ALIKE("%*d|%-*d|%*d|%.*d|%.*d|%*.*s|", 6, 1, 6, 2, -6, 3, 3, 4, -1, 5, 8, 2,
                         "xyz");
    EXPECT_FORMATS_ALIKE("network %d: \"%s\" %02X-%02X channel %u signal %d %s%s %s%s\n", 0, "Lab",
                         0xA, 0xBC, 36u, 60, "wep ", "0123", "infrastructure", "");
}

TEST(RuntimeFormat, PointersAndNullTextAreWrittenAsMsvcrtWritesThem) {
    void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(0x12AB));
    // The %p output has two uppercase hex digits per pointer byte, zero-padded with no prefix:
    // 000012AB on a 32-bit build.
    std::string digits(sizeof(void*) * 2 - 4, '0');
    EXPECT_EQ(digits + "12AB", Ours("%p", p));
    // A null %s prints "(null)", and the width still applies, so %8s pads it with two spaces.
    EXPECT_EQ("(null)|  (null)",
              Ours("%s|%8s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)));
}

TEST(RuntimeFormat, UnsupportedConversionsStandAsWrittenAndTakeTheirArgument) {
    // Each unsupported conversion consumes its argument: 1.5 goes to %5.2f and the wide string to
    // %S, so each %d still reads 7 and 8. The lone trailing % stays.
    EXPECT_EQ("%5.2f|7|%S|8|%q|%", Ours("%5.2f|%d|%S|%d|%q|%", 1.5, 7, L"wide", 8));
    // %Lf consumes a full long double, so 9 is still read correctly.
    EXPECT_EQ("%Lf|9", Ours("%Lf|%d", static_cast<long double>(2.5), 9));
}

TEST(RuntimeFormat, MsvcrtSnprintfTerminatesOnlyWhatFitsWithItsTerminator) {
    char out[8];
    memset(out, '#', sizeof out);
    EXPECT_EQ(3, RT(_snprintf)(out, 6, "%d", 123));
    EXPECT_STREQ("123", out);
    // Exactly the size: all of it, no terminator.
    memset(out, '#', sizeof out);
    EXPECT_EQ(6, RT(_snprintf)(out, 6, "%s", "abcdef"));
    EXPECT_EQ(0, memcmp(out, "abcdef##", 8));
    // Longer: the first `size` bytes, no terminator, -1.
    memset(out, '#', sizeof out);
    EXPECT_EQ(-1, RT(_snprintf)(out, 6, "%s-%d", "abcdef", 42));
    EXPECT_EQ(0, memcmp(out, "abcdef##", 8));
    // A null buffer of size 0 is allowed when nothing is to be written.
    EXPECT_EQ(0, RT(_snprintf)(nullptr, 0, "%s", ""));
}

TEST(RuntimeFormat, C99SnprintfAlwaysTerminatesAndAnswersTheWholeLength) {
    char out[8];
    memset(out, '#', sizeof out);
    // The return is 9, the length of "abcdef-42", while only size - 1 = 5 characters and a
    // terminator are written.
    EXPECT_EQ(9, RT(snprintf)(out, 6, "%s-%d", "abcdef", 42));
    EXPECT_EQ(0, memcmp(out, "abcde\0##", 8));
    EXPECT_EQ(9, RT(snprintf)(nullptr, 0, "%s-%d", "abcdef", 42));
    memset(out, '#', sizeof out);
    // With size 1, only the terminator is written, and out[1] is left untouched.
    EXPECT_EQ(1, RT(snprintf)(out, 1, "%d", 5));
    EXPECT_EQ('\0', out[0]);
    EXPECT_EQ('#', out[1]);
}

TEST(RuntimeFormat, WidthsBeyondIntMaxFailInsteadOfWrapping) {
    char out[16];
    // The full count 1000000 is returned, but only 15 spaces and the terminator fit.
    EXPECT_EQ(1000000, RT(snprintf)(out, sizeof out, "%1000000d", 1));
    EXPECT_STREQ("               ", out);
    // The three widths total 2999999997, which exceeds INT_MAX (2147483647).
    EXPECT_EQ(-1, RT(snprintf)(out, sizeof out, "%999999999d%999999999d%999999999d", 1, 2, 3));
    EXPECT_EQ(-1, RT(_snprintf)(out, sizeof out, "%999999999d%999999999d%999999999d", 1, 2, 3));
}
