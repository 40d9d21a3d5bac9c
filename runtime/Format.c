// printf's formatting for the runtime: _vsnprintf with msvcrt.dll's
// answers (the utility's callers were written against them) and C99's
// vsnprintf, both on one core. RuntimeC.h lists the conversions it knows.
#include <limits.h>
#include <stdint.h>

#include "runtime/RuntimeC.h"

// Bytes are written only while they fit in `size`, but `length` counts everything. Formatting
// "hello" with size 4 writes "hell" and leaves length at 5.
typedef struct {
    char* out;
    size_t size;   // bytes `out` holds
    size_t length; // of the whole text so far, written or not
} Sink;

// Lengths stop growing here: past INT_MAX every answer is a failure, and
// widths may add up beyond what a 32-bit size_t counts.
#define LENGTH_LIMIT ((size_t)INT_MAX + 1)

// This is a saturating add. With a length of INT_MAX, adding 5 gives LENGTH_LIMIT.
static void Grow(Sink* s, size_t n) {
    s->length = n < LENGTH_LIMIT - s->length ? s->length + n : LENGTH_LIMIT;
}

// Starts at the current length and stops at the buffer's end or after n bytes; once the buffer is
// full, only the count grows.
static void PutRepeated(Sink* s, char c, size_t n) {
    for (size_t i = s->length; i < s->size && i - s->length < n; ++i)
        s->out[i] = c;
    Grow(s, n);
}

static void PutText(Sink* s, const char* text, size_t n) {
    for (size_t i = 0; i < n && s->length + i < s->size; ++i)
        s->out[s->length + i] = text[i];
    Grow(s, n);
}

enum {
    LEFT = 1,  // '-'
    PLUS = 2,  // '+'
    SPACE = 4, // ' '
    ALT = 8,   // '#'
    ZERO = 16, // '0'
};

typedef struct {
    int flags;
    size_t width;
    int precision; // -1: none given
} Spec;

// A field: `prefix` (sign, "0x") and `body`, padded to the width; `zeros`
// leading zeros between them come from the precision or the '0' flag.
static void PutField(Sink* s, const Spec* spec, const char* prefix, size_t prefixLength,
                     size_t zeros, const char* body, size_t bodyLength) {
    // The order is spaces, prefix, zeros, body, with the spaces moved to the end for '-'. Example:
    // "%08d" of -42 has length 3 and pad 5, which become zeros, giving "-0000042".
    size_t length = prefixLength + zeros + bodyLength;
    size_t pad = spec->width > length ? spec->width - length : 0;
    if ((spec->flags & ZERO) && !(spec->flags & LEFT)) {
        zeros += pad;
        pad = 0;
    }
    if (!(spec->flags & LEFT))
        PutRepeated(s, ' ', pad);
    PutText(s, prefix, prefixLength);
    PutRepeated(s, '0', zeros);
    PutText(s, body, bodyLength);
    if (spec->flags & LEFT)
        PutRepeated(s, ' ', pad);
}

// Digits fill `digits` from its end backwards, with n counting them; a magnitude of 0 gives no
// digits at all.
static void PutInteger(Sink* s, Spec spec, uint64_t magnitude, int negative, int isSigned,
                       unsigned base, int upper) {
    const char* digitChars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[24]; // 22 octal digits hold 64 bits
    size_t n = 0;
    // 32-bit values by 32-bit division: on i686 a 64-bit one is a call.
    if ((magnitude >> 32) == 0) {
        for (uint32_t v = (uint32_t)magnitude; v; v /= base)
            digits[sizeof digits - ++n] = digitChars[v % base];
    } else {
        for (uint64_t v = magnitude; v; v /= base)
            digits[sizeof digits - ++n] = digitChars[v % base];
    }
    char prefix[2];
    size_t prefixLength = 0;
    if (isSigned) {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (spec.flags & PLUS)
            prefix[prefixLength++] = '+';
        else if (spec.flags & SPACE)
            prefix[prefixLength++] = ' ';
    }
    size_t zeros = 0;
    // "%.5d" of 42 gets 3 zeros, giving "00042". "%.0d" of 0 writes nothing.
    if (spec.precision >= 0) {
        spec.flags &= ~ZERO; // a precision overrides the '0' flag
        if ((size_t)spec.precision > n)
            zeros = (size_t)spec.precision - n;
    } else if (n == 0) {
        zeros = 1; // 0 is written "0" unless a precision says otherwise
    }
    // "0x" is added only for nonzero values. Octal gets one leading zero unless the precision
    // already supplied one: "%#o" of 8 is "010".
    if ((spec.flags & ALT) && magnitude != 0) {
        if (base == 16) {
            prefix[prefixLength++] = '0';
            prefix[prefixLength++] = upper ? 'X' : 'x';
        } else if (base == 8 && zeros == 0) {
            zeros = 1;
        }
    } else if ((spec.flags & ALT) && base == 8 && zeros == 0 && n == 0) {
        zeros = 1; // "%#.0o" of 0 still writes its "0"
    }
    PutField(s, &spec, prefix, prefixLength, zeros, digits + sizeof digits - n, n);
}

typedef enum {
    SIZE_INT,
    SIZE_CHAR,
    SIZE_SHORT,
    SIZE_LONG,
    SIZE_64,
    SIZE_PTR,
    SIZE_LONG_DOUBLE
} Size;

// Reads a length modifier at *p; its size.
static Size ReadSize(const char** p) {
    const char* c = *p;
    Size size = SIZE_INT;
    if (c[0] == 'h') {
        size = c[1] == 'h' ? SIZE_CHAR : SIZE_SHORT;
        c += c[1] == 'h' ? 2 : 1;
    } else if (c[0] == 'l') {
        size = c[1] == 'l' ? SIZE_64 : SIZE_LONG;
        c += c[1] == 'l' ? 2 : 1;
    } else if (c[0] == 'q') {
        size = SIZE_64;
        ++c;
    } else if (c[0] == 'L') {
        size = SIZE_LONG_DOUBLE; // and a 64-bit integer, as msvcrt.dll reads it
        ++c;
    } else if (c[0] == 'j') {
        size = sizeof(intmax_t) == 8 ? SIZE_64 : SIZE_LONG;
        ++c;
    } else if (c[0] == 'z' || c[0] == 't') {
        size = SIZE_PTR;
        ++c;
    } else if (c[0] == 'I') {
        if (c[1] == '6' && c[2] == '4') {
            size = SIZE_64;
            c += 3;
        } else if (c[1] == '3' && c[2] == '2') {
            c += 3;
        } else {
            size = SIZE_PTR;
            ++c;
        }
    }
    *p = c;
    return size;
}

// A decimal number of at most nine digits (more are read and dropped).
static size_t ReadDigits(const char** p) {
    size_t v = 0;
    for (; **p >= '0' && **p <= '9'; ++*p) {
        if (v < 100000000)
            v = v * 10 + (size_t)(**p - '0');
    }
    return v;
}

// Returns the full length, capped at LENGTH_LIMIT, whether or not it fit. It never writes a
// terminator, and with a size of 0 it writes nothing.
size_t RtFormat(char* out, size_t size, const char* format, va_list args) {
    Sink sink = {out, size, 0};
    va_list ap;
    // Working on a copy leaves the caller's `args` unread, which Console's second pass relies on.
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* run = p;
            while (*p && *p != '%')
                ++p;
            PutText(&sink, run, (size_t)(p - run));
            continue;
        }
        const char* start = p++;
        Spec spec = {0, 0, -1};
        // Flags may come in any order and may repeat.
        for (;; ++p) {
            int flag = *p == '-'   ? LEFT
                       : *p == '+' ? PLUS
                       : *p == ' ' ? SPACE
                       : *p == '#' ? ALT
                       : *p == '0' ? ZERO
                                   : 0;
            if (!flag)
                break;
            spec.flags |= flag;
        }
        // A negative '*' width means '-' plus its magnitude; INT_MIN becomes INT_MAX because
        // negating it would overflow.
        if (*p == '*') {
            ++p;
            int width = va_arg(ap, int);
            if (width < 0) {
                spec.flags |= LEFT;
                width = width == INT_MIN ? INT_MAX : -width;
            }
            spec.width = (size_t)width;
        } else {
            spec.width = ReadDigits(&p);
        }
        // A '.' with no digits reads as precision 0, and a negative '*' precision counts as none.
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                int precision = va_arg(ap, int);
                spec.precision = precision < 0 ? -1 : precision;
            } else {
                spec.precision = (int)ReadDigits(&p);
            }
        }
        Size length = ReadSize(&p);
        // At the format's end p is not advanced, so the outer loop stops after the incomplete spec
        // is echoed.
        char conversion = *p;
        if (conversion)
            ++p;
        switch (conversion) {
        case 'd':
        case 'i': {
            int64_t v;
            switch (length) {
            // char and short arguments arrive promoted to int and are narrowed back.
            case SIZE_CHAR:
                v = (signed char)va_arg(ap, int);
                break;
            case SIZE_SHORT:
                v = (short)va_arg(ap, int);
                break;
            case SIZE_LONG:
                v = va_arg(ap, long);
                break;
            case SIZE_64:
            case SIZE_LONG_DOUBLE:
                v = va_arg(ap, long long);
                break;
            case SIZE_PTR:
                v = va_arg(ap, intptr_t);
                break;
            default:
                v = va_arg(ap, int);
                break;
            }
            // Negating in unsigned arithmetic handles INT64_MIN, giving a magnitude of 2^63.
            uint64_t magnitude = v < 0 ? 0 - (uint64_t)v : (uint64_t)v;
            PutInteger(&sink, spec, magnitude, v < 0, 1, 10, 0);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            uint64_t v;
            switch (length) {
            case SIZE_CHAR:
                v = (unsigned char)va_arg(ap, unsigned);
                break;
            case SIZE_SHORT:
                v = (unsigned short)va_arg(ap, unsigned);
                break;
            case SIZE_LONG:
                v = va_arg(ap, unsigned long);
                break;
            case SIZE_64:
            case SIZE_LONG_DOUBLE:
                v = va_arg(ap, unsigned long long);
                break;
            case SIZE_PTR:
                v = va_arg(ap, uintptr_t);
                break;
            default:
                v = va_arg(ap, unsigned);
                break;
            }
            unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
            PutInteger(&sink, spec, v, 0, 0, base, conversion == 'X');
            break;
        }
        // A precision of two digits per byte pads the address. On 32 bits, 0x1234 prints as
        // "00001234". Only the '-' flag and the width are kept.
        case 'p': {
            // msvcrt.dll's form: every hex digit of the address, upper case.
            Spec digits = {spec.flags & LEFT, spec.width, (int)sizeof(void*) * 2};
            PutInteger(&sink, digits, (uintptr_t)va_arg(ap, void*), 0, 0, 16, 1);
            break;
        }
        // The '0' flag is cleared, so the width always pads with spaces.
        case 'c': {
            char c = (char)va_arg(ap, int);
            spec.flags &= ~ZERO;
            PutField(&sink, &spec, 0, 0, 0, &c, 1);
            break;
        }
        // With a precision, strnlen reads at most that many bytes, so the text need not be
        // terminated within them.
        case 's': {
            const char* text = va_arg(ap, const char*);
            if (!text)
                text = "(null)";
            size_t n =
                spec.precision >= 0 ? RT(strnlen)(text, (size_t)spec.precision) : RT(strlen)(text);
            spec.flags &= ~ZERO;
            PutField(&sink, &spec, 0, 0, 0, text, n);
            break;
        }
        case '%':
            PutText(&sink, "%", 1);
            break;
        // The argument is still taken so that later arguments stay aligned, and the spec is echoed
        // as written: "%5.2f" prints "%5.2f".
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // Not supported; the argument is taken all the same.
            if (length == SIZE_LONG_DOUBLE)
                (void)va_arg(ap, long double);
            else
                (void)va_arg(ap, double);
            PutText(&sink, start, (size_t)(p - start));
            break;
        case 'C':
        case 'S':
        case 'Z':
        case 'n':
            (void)va_arg(ap, void*); // wint_t is promoted, and no wider
            PutText(&sink, start, (size_t)(p - start));
            break;
        default:
            // An unknown conversion or the format's end: written as it stands.
            PutText(&sink, start, (size_t)(p - start));
            break;
        }
    }
    va_end(ap);
    return sink.length;
}

// Like msvcrt.dll, returns -1 when the text does not fit and terminates only when there is room.
// With size 5, "hello" fills the buffer unterminated and returns 5, while "hello!" returns -1.
int RT(_vsnprintf)(char* out, size_t size, const char* format, va_list args) {
    size_t n = RtFormat(out, size, format, args);
    if (n > size || n > INT_MAX)
        return -1;
    if (n < size)
        out[n] = '\0';
    return (int)n;
}

int RT(_snprintf)(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = RT(_vsnprintf)(out, size, format, args);
    va_end(args);
    return n;
}

// Formatting into size - 1 always leaves room for the terminator, and the full length is returned.
// With size 4, "hello" leaves "hel" and returns 5. With size 0 nothing is written.
int RT(vsnprintf)(char* out, size_t size, const char* format, va_list args) {
    size_t n = RtFormat(out, size ? size - 1 : 0, format, args);
    if (size)
        out[n < size - 1 ? n : size - 1] = '\0';
    return n > INT_MAX ? -1 : (int)n;
}

int RT(snprintf)(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = RT(vsnprintf)(out, size, format, args);
    va_end(args);
    return n;
}
