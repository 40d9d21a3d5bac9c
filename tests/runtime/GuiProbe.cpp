// rtgui.exe, built on the runtime: writes what WinMain gets to the standard
// output it inherits and returns 42. StartupTest.cpp reads it.
#include <windows.h>

#include <stdio.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    char text[512];
    int n = snprintf(text, sizeof text, "[%s] show %d, own module %d, previous %d\n", line, show,
                     instance == GetModuleHandleA(nullptr), previous != nullptr);
    DWORD written;
    if (n > 0 && n < static_cast<int>(sizeof text))
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(n), &written, nullptr);
    return 42;
}
