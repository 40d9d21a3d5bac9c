// The program's command line as the Microsoft C runtime hands it to
// WinMain and main. Pure code: the start-up passes the text and the ANSI
// code page's lead bytes (256 flags; null where there are none, for a
// single-byte code page), in which a trail byte is never a quote or a
// backslash of the line's syntax.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// WinMain's command line: `line` past the program's name (up to the closing
// quote when it starts with one, else up to the first character at or
// below the space) and the white space after it.
const char* RtSkipProgramName(const char* line, const unsigned char* lead);

// main's arguments, by the rules of msvcrt.dll: the program's name is read
// up to its closing quote or to a space or tab, without escapes; then
// arguments are separated by spaces and tabs outside quotes, a quote
// starts or ends a quoted part, 2n backslashes before a quote are n
// backslashes and the quote, 2n+1 are n and a literal quote, backslashes
// elsewhere are themselves, and "" inside a quoted part is one literal
// quote that ends the part.
// Answers argc and sets *chars to the bytes the arguments' text takes
// (their terminators included); with `argv` (argc + 1 entries, the last
// set null) and `text` (*chars bytes) given, fills them.
int RtSplitCommandLine(const char* line, const unsigned char* lead, char** argv, char* text,
                       size_t* chars);

#ifdef __cplusplus
}
#endif
