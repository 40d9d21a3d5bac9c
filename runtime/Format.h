// printf's formatting core, shared by the runtime's _vsnprintf and
// vsnprintf (runtime/RuntimeC.h) and its console output. Pure code.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// printf's formatting, for the conversions the utility uses: d i u o x X c
// s p and %%, with the flags - + space # 0, a width and a precision (digits
// or *), and the length modifiers hh h l ll L q j z t I I32 I64. Floating
// point, wide and %n conversions are not supported: their argument is
// taken and the conversion written as it stands, so that what follows
// still reads the right arguments.
//
// The core: writes at most `size` bytes of the text to `out` (no
// terminator) and answers the text's whole length (at most INT_MAX + 1:
// a longer text is a failure for every caller).
size_t RtFormat(char* out, size_t size, const char* format, va_list args);

#ifdef __cplusplus
}
#endif
