// The C library functions that mingw-w64's headers declare for import
// from msvcrt.dll, and those they route to mingw-w64's own library: the
// product's objects call them so (the test programs link them against
// those libraries), and here they lead to the runtime's functions. An
// imported function is called through a pointer named __imp_ and its
// symbol; each such pointer below holds the runtime's function.
// No C library headers: their declarations are the imported ones.
#include <stdarg.h>
#include <stddef.h>

#include "runtime/Runtime.h"

int _vsnprintf(char* out, size_t size, const char* format, va_list args);
int vsnprintf(char* out, size_t size, const char* format, va_list args);
int tolower(int c);
int toupper(int c);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t size);
int RtCompareNoCaseMultibyte(const unsigned char* a, const unsigned char* b,
                             const unsigned char* lead);

// _mbsicmp in the ANSI code page (the multibyte code page msvcrt.dll starts
// with), letters compared as in the "C" locale.
int _mbsicmp(const unsigned char* a, const unsigned char* b) {
    return RtCompareNoCaseMultibyte(a, b, RtLeadBytes());
}

// C99's vsnprintf, which mingw-w64's headers call for snprintf and
// vsnprintf in C++.
int __mingw_vsnprintf(char* out, size_t size, const char* format, va_list args) {
    return vsnprintf(out, size, format, args);
}

#define TEXT_OF(x) #x
#define SYMBOL_TEXT(x) TEXT_OF(x)
#define IMPORT_POINTER(name)                                                                       \
    __typeof__(name)* const RtImport_##name __asm__(                                               \
        "__imp_" SYMBOL_TEXT(__USER_LABEL_PREFIX__) #name) = name

IMPORT_POINTER(_vsnprintf);
IMPORT_POINTER(tolower);
IMPORT_POINTER(toupper);
IMPORT_POINTER(_stricmp);
IMPORT_POINTER(_strnicmp);
IMPORT_POINTER(_mbsicmp);
