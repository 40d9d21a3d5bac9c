/*
 * Formats text with RtFormat into a 512-byte stack buffer, or into a heap buffer of the exact
 * length when the text is longer. The text is then written to the standard output or error handle,
 * with CR LF in place of each LF. With no handle, the output is dropped.
 */
#include "runtime/Console.h"

#include <windows.h>

#include <stdarg.h>
#include <stdlib.h>

#include "runtime/Format.h"

/* WriteFile may write only part of the text, so it is called again; a failure or zero progress
   stops the loop instead of spinning. */
static void WriteAll(HANDLE out, const char* text, size_t length) {
    while (length) {
        DWORD written = 0;
        if (!WriteFile(out, text, (DWORD)length, &written, NULL) || !written)
            return;
        text += written;
        length -= written;
    }
}

static void Print(DWORD which, const char* format, va_list args) {
    char local[512];
    char* text = local;
    va_list copy;
    /* The copy keeps `args` unread for a second formatting pass. */
    va_copy(copy, args);
    size_t length = RtFormat(local, sizeof local, format, copy);
    va_end(copy);
    /* Exactly 512 bytes still fit, because no terminator is needed. A 600-byte text gets a
       600-byte heap buffer; if that allocation fails, nothing is printed. */
    if (length > sizeof local) {
        text = (char*)malloc(length);
        if (!text)
            return;
        RtFormat(text, length, format, args);
    }
    HANDLE out = GetStdHandle(which);
    if (out && out != INVALID_HANDLE_VALUE) {
        size_t start = 0;
        /* A text that already holds "\r\n" comes out as "\r\r\n". */
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n') {
                WriteAll(out, text + start, i - start);
                WriteAll(out, "\r\n", 2);
                start = i + 1;
            }
        }
        WriteAll(out, text + start, length - start);
    }
    if (text != local)
        free(text);
}

void ConsolePrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Print(STD_OUTPUT_HANDLE, format, args);
    va_end(args);
}

void ConsoleError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Print(STD_ERROR_HANDLE, format, args);
    va_end(args);
}
