// The runtime's printf formatting against the host C library's, one
// conversion at a time, for conversions, flags, widths, precisions and
// length modifiers drawn from the input (where C leaves a combination
// undefined it is not drawn), each into a buffer of a drawn size: the
// text, the C99 answer, and msvcrt.dll's answer and termination.
#include <fuzzer/FuzzedDataProvider.h>

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "runtime/RuntimeC.h"

namespace {

// The formats are made at run time, from the input.
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#pragma clang diagnostic ignored "-Wformat-security"

// Formats with both into `size` bytes and checks they agree.
template <typename... Args> void Check(size_t size, const char* format, Args... args) {
    std::vector<char> theirs(size + 1, '#'), ours(size + 1, '#'), msvcrt(size + 1, '#');
    int want = snprintf(theirs.data(), size, format, args...);
    int got = RT(snprintf)(ours.data(), size, format, args...);
    FUZZ_CHECK(want >= 0 && want == got);
    FUZZ_CHECK(memcmp(theirs.data(), ours.data(), size + 1) == 0);
    // msvcrt.dll's: as much of the text as fits, a terminator only where
    // there is room for it, -1 when the text does not fit.
    size_t length = static_cast<size_t>(want);
    std::string full(length + 1, '\0');
    snprintf(&full[0], full.size(), format, args...);
    int n = RT(_snprintf)(msvcrt.data(), size, format, args...);
    size_t kept = length < size ? length : size;
    FUZZ_CHECK(n == (length <= size ? want : -1));
    FUZZ_CHECK(memcmp(msvcrt.data(), full.data(), kept) == 0);
    FUZZ_CHECK(msvcrt[kept] == (length < size ? '\0' : '#'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    while (in.remaining_bytes() > 0) {
        const char conversion = in.PickValueInArray({'d', 'i', 'u', 'o', 'x', 'X', 'c', 's', '%'});
        const bool integer = strchr("diuoxX", conversion) != nullptr;
        // Literal text around one conversion.
        auto literal = [&](size_t max) {
            std::string text = in.ConsumeRandomLengthString(max);
            for (char& c : text) {
                if (c == '%' || c == '\0')
                    c = '.';
            }
            return text;
        };
        std::string format = literal(8);
        format += '%';
        if (conversion != '%') {
            const char* flags = integer ? "-+ 0" : "-";
            int count = in.ConsumeIntegralInRange(0, 3);
            for (int i = 0; i < count; ++i)
                format += flags[in.ConsumeIntegralInRange<size_t>(0, strlen(flags) - 1)];
            if (strchr("oxX", conversion) && in.ConsumeBool())
                format += '#';
        }
        bool starWidth = false, starPrecision = false;
        if (conversion != '%') {
            switch (in.ConsumeIntegralInRange(0, 2)) {
            case 1:
                format += std::to_string(in.ConsumeIntegralInRange(0, 40));
                break;
            case 2:
                format += '*', starWidth = true;
                break;
            }
            if (conversion != 'c') {
                switch (in.ConsumeIntegralInRange(0, 2)) {
                case 1:
                    format += '.' + std::to_string(in.ConsumeIntegralInRange(0, 30));
                    break;
                case 2:
                    format += ".*", starPrecision = true;
                    break;
                }
            }
        }
        const char* length = integer ? in.PickValueInArray({"", "h", "hh", "l", "ll", "z"}) : "";
        format += length;
        format += conversion;
        format += literal(4);
        size_t bufferSize = in.ConsumeIntegralInRange<size_t>(0, 64);
        int width = in.ConsumeIntegralInRange(-40, 40);
        int precision = in.ConsumeIntegralInRange(-5, 30);
        const char* f = format.c_str();
        long long value = in.ConsumeIntegral<long long>();
        std::string text = in.ConsumeRandomLengthString(40);
        auto withStars = [&](auto argument) {
            if (starWidth && starPrecision)
                Check(bufferSize, f, width, precision, argument);
            else if (starWidth)
                Check(bufferSize, f, width, argument);
            else if (starPrecision)
                Check(bufferSize, f, precision, argument);
            else
                Check(bufferSize, f, argument);
        };
        if (conversion == 's') {
            withStars(text.c_str());
        } else if (conversion == 'c') {
            withStars(static_cast<int>(static_cast<unsigned char>(value)));
        } else if (conversion == '%') {
            Check(bufferSize, f);
        } else if (!strcmp(length, "ll")) {
            withStars(value);
        } else if (!strcmp(length, "l")) {
            withStars(static_cast<long>(value));
        } else if (!strcmp(length, "z")) {
            withStars(static_cast<size_t>(value));
        } else {
            withStars(static_cast<int>(value));
        }
    }
    return 0;
}
