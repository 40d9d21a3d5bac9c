// The runtime's pure C library functions, as the host tests reach them
// (RT(strlen) is wdrt_strlen there) and as its own files declare them. The
// product includes the C library's headers instead: compiler and headers
// expect exactly these names and semantics (msvcrt.dll's where the callers
// were written against it). No <windows.h>.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#include "runtime/Format.h"
#include "runtime/RuntimeNames.h"

#ifdef __cplusplus
extern "C" {
#endif

void* RT(memcpy)(void* to, const void* from, size_t size);
void* RT(memmove)(void* to, const void* from, size_t size);
void* RT(memset)(void* to, int value, size_t size);
int RT(memcmp)(const void* a, const void* b, size_t size);
void* RT(memchr)(const void* p, int c, size_t size);

size_t RT(strlen)(const char* s);
size_t RT(strnlen)(const char* s, size_t max);
char* RT(strcpy)(char* to, const char* from);
char* RT(strncpy)(char* to, const char* from, size_t size);
char* RT(strcat)(char* to, const char* from);
char* RT(strncat)(char* to, const char* from, size_t size);
int RT(strcmp)(const char* a, const char* b);
int RT(strncmp)(const char* a, const char* b, size_t size);
char* RT(strchr)(const char* s, int c);
char* RT(strrchr)(const char* s, int c);
char* RT(strstr)(const char* s, const char* sub);
char* RT(strpbrk)(const char* s, const char* set);
size_t RT(strspn)(const char* s, const char* set);
size_t RT(strcspn)(const char* s, const char* set);

// The "C" locale's: only the ASCII letters have a case, only ASCII
// characters a class.
int RT(tolower)(int c);
int RT(toupper)(int c);
int RT(isalpha)(int c);
int RT(isdigit)(int c);
int RT(isxdigit)(int c);
int RT(isalnum)(int c);
int RT(isspace)(int c);
int RT(isupper)(int c);
int RT(islower)(int c);
int RT(isprint)(int c);
int RT(_stricmp)(const char* a, const char* b);
int RT(_strnicmp)(const char* a, const char* b, size_t size);
// _mbsicmp's work for the code page whose lead bytes `lead` flags (256
// entries; null for a single-byte code page): a double-byte character
// compares as one unit of its two bytes, single bytes as _stricmp does.
int RtCompareNoCaseMultibyte(const unsigned char* a, const unsigned char* b,
                             const unsigned char* lead);

long RT(strtol)(const char* s, char** end, int base);
unsigned long RT(strtoul)(const char* s, char** end, int base);
int RT(atoi)(const char* s);
long RT(atol)(const char* s);

// printf's formatting (runtime/Format.h says what it knows).
// msvcrt.dll's: the length when the text fits, terminated when there is
// room for the terminator (none when the text is exactly `size` long);
// else `size` bytes of it, unterminated, and -1.
int RT(_vsnprintf)(char* out, size_t size, const char* format, va_list args);
int RT(_snprintf)(char* out, size_t size, const char* format, ...);
// C99's: always terminated when `size` is not 0; the whole text's length.
int RT(vsnprintf)(char* out, size_t size, const char* format, va_list args);
int RT(snprintf)(char* out, size_t size, const char* format, ...);

#ifdef __cplusplus
}
#endif
