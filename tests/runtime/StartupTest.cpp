// The runtime's start-up and end, seen from outside the programs built on
// it (the probes beside this test): main's arguments, WinMain's line and
// show command, the order of constructors, atexit functions and
// destructors, exit codes, and a DLL's constructors and destructors around
// DllMain.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"

namespace {

std::string BinDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// Runs rtconsole.exe with `arguments`; its exit code.
DWORD RunConsole(const std::string& arguments, std::string* printed) {
    return RunProcessPrinting("\"" + BinDir() + "rtconsole.exe\" " + arguments, printed, 30000);
}

const char kBegin[] = "construct first\r\nconstruct second\r\n";
// The atexit functions and the destructors of the statics, the last
// registered first: the globals' were registered as they were constructed.
const char kEnd[] = "atexit two\r\ndestroy local\r\natexit one\r\n"
                    "destroy second\r\ndestroy first\r\n";

// rtgui.exe started with `show` in its start-up information when not
// SW_SHOWDEFAULT; what it wrote and its exit code.
DWORD RunGui(const std::string& arguments, WORD show, std::string& printed) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &sa, 0))
        return 99;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    if (show != SW_SHOWDEFAULT) {
        si.dwFlags |= STARTF_USESHOWWINDOW;
        si.wShowWindow = show;
    }
    std::string line = "\"" + BinDir() + "rtgui.exe\"" + arguments;
    PROCESS_INFORMATION pi = {};
    BOOL started =
        CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(write);
    DWORD code = 98;
    if (started) {
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got)
            printed.append(buffer, got);
        code = FinishProcess(pi.hProcess, 30000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(read);
    return code;
}

std::string DllLog() {
    char log[512];
    DWORD n = GetEnvironmentVariableA("RTDLL_LOG", log, sizeof log);
    return n < sizeof log ? std::string(log, n) : "";
}

} // namespace

TEST(RuntimeStartup, ConsoleProgramGetsItsArgumentsAndReturnsItsCodeAfterTheEndInOrder) {
    std::string printed;
    EXPECT_EQ(7u, RunConsole("return 7 \"a b\" c\\\"d \"\" e\\\\\"f g\"", &printed));
    EXPECT_EQ(std::string(kBegin) +
                  "main 7\r\n[return]\r\n[7]\r\n[a b]\r\n[c\"d]\r\n[]\r\n[e\\f g]\r\n"
                  "construct local\r\n" +
                  kEnd,
              printed);
}

TEST(RuntimeStartup, ExitEndsAsAReturnFromMainAndAbortEndsWithCodeThreeAtOnce) {
    std::string printed;
    EXPECT_EQ(5u, RunConsole("exit 5", &printed));
    EXPECT_EQ(std::string(kBegin) + "main 3\r\n[exit]\r\n[5]\r\nconstruct local\r\n" + kEnd,
              printed);
    printed.clear();
    EXPECT_EQ(3u, RunConsole("abort", &printed));
    EXPECT_EQ(std::string(kBegin) + "main 2\r\n[abort]\r\nconstruct local\r\n", printed);
}

TEST(RuntimeStartup, GuiProgramGetsTheLinePastItsNameAndTheShowCommandItWasStartedWith) {
    std::string printed;
    EXPECT_EQ(42u, RunGui("  -x \"a b\"  ", SW_SHOWMINNOACTIVE, printed));
    EXPECT_EQ("[-x \"a b\"  ] show 7, own module 1, previous 0\n", printed);
    printed.clear();
    EXPECT_EQ(42u, RunGui("", SW_SHOWDEFAULT, printed));
    EXPECT_EQ("[] show 10, own module 1, previous 0\n", printed);
}

TEST(RuntimeStartup, DllConstructsBeforeItsAttachAndDestroysAfterItsDetach) {
    SetEnvironmentVariableA("RTDLL_LOG", "");
    HMODULE dll = LoadLibraryA((BinDir() + "rtdll.dll").c_str());
    ASSERT_NE(nullptr, dll);
    EXPECT_EQ("construct attach ", DllLog());
    FreeLibrary(dll);
    EXPECT_EQ("construct attach detach atexit destroy ", DllLog());
}

TEST(RuntimeStartup, DllThatRefusesToAttachIsDetachedAndDestroyedOnce) {
    SetEnvironmentVariableA("RTDLL_LOG", "");
    SetEnvironmentVariableA("RTDLL_REFUSE", "1");
    HMODULE dll = LoadLibraryA((BinDir() + "rtdll.dll").c_str());
    SetEnvironmentVariableA("RTDLL_REFUSE", nullptr);
    EXPECT_EQ(nullptr, dll);
    EXPECT_EQ("construct attach detach atexit destroy ", DllLog());
}
