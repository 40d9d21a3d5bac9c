// The entry point of a GUI program: WinMain, as the C runtime calls it.
#include <windows.h>

#include <stdlib.h>

#include "runtime/CommandLine.h"
#include "runtime/Runtime.h"

// The system enters with the stack aligned to 4 bytes only.
#ifdef __i386__
__attribute__((force_align_arg_pointer))
#endif
void WinMainCRTStartup(void) {
    RtStartModule();
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    char* line = (char*)RtSkipProgramName(GetCommandLineA(), RtLeadBytes());
    exit(WinMain(GetModuleHandleA(NULL), NULL, line, show));
}
