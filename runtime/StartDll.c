// The entry point of a DLL: the global constructors run before DllMain
// hears of the process attaching, the destructors (and the rest of the
// DLL's atexit functions) after it heard of the process detaching.
#include <windows.h>

#include "runtime/Runtime.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

static int g_attached;

#ifdef __i386__
__attribute__((force_align_arg_pointer))
#endif
BOOL WINAPI
DllMainCRTStartup(HINSTANCE module, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        RtStartModule();
        if (DllMain(module, reason, reserved)) {
            g_attached = 1;
            return TRUE;
        }
        // A refused attach is undone here, as the C runtime does; a detach
        // the loader may still send is then ignored.
        DllMain(module, DLL_PROCESS_DETACH, reserved);
        RtRunExitHandlers();
        return FALSE;
    case DLL_PROCESS_DETACH:
        if (!g_attached)
            return FALSE;
        g_attached = 0;
        DllMain(module, reason, reserved);
        RtRunExitHandlers();
        return TRUE;
    default:
        return DllMain(module, reason, reserved);
    }
}
