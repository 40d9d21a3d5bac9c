// Output of the console tools (nxsim, nxdemo): printf's formatting (the
// conversions runtime/RuntimeC.h lists) to the standard output or error,
// each "\n" written as "\r\n" as the C runtime's text mode writes it.
// Output that cannot be written (no console, a closed pipe) is dropped.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void ConsolePrint(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
void ConsoleError(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

#ifdef __cplusplus
}
#endif
