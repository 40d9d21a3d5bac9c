// rtdll.dll, built on the runtime: notes its constructor, DllMain's calls,
// its atexit function and its destructor in the process's environment
// variable RTDLL_LOG, which outlives it; refuses to attach while RTDLL_REFUSE
// is set. StartupTest.cpp loads it.
#include <windows.h>

#include <stdlib.h>

namespace {

void Note(const char* what) {
    char log[512];
    DWORD n = GetEnvironmentVariableA("RTDLL_LOG", log, sizeof log);
    if (n >= sizeof log)
        n = 0;
    lstrcpynA(log + n, what, static_cast<int>(sizeof log - n));
    SetEnvironmentVariableA("RTDLL_LOG", log);
}

struct Noisy {
    Noisy() { Note("construct "); }
    ~Noisy() { Note("destroy "); }
};

Noisy g_noisy;

void AtExit() {
    Note("atexit ");
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Note("attach ");
        atexit(AtExit);
        return GetEnvironmentVariableA("RTDLL_REFUSE", nullptr, 0) == 0;
    }
    if (reason == DLL_PROCESS_DETACH)
        Note("detach ");
    return TRUE;
}
