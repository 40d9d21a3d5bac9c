// rtconsole.exe, built on the runtime: prints the arguments main gets and
// what runs when, and ends as its first argument says ("return N",
// "exit N", "abort"). StartupTest.cpp reads what it prints.
#include <stdlib.h>
#include <string.h>

#include "runtime/Console.h"

namespace {

struct Noisy {
    explicit Noisy(const char* name) : name_(name) { ConsolePrint("construct %s\n", name_); }
    ~Noisy() { ConsolePrint("destroy %s\n", name_); }
    const char* name_;
};

Noisy g_first("first");
Noisy g_second("second");

void AtExitOne() {
    ConsolePrint("atexit one\n");
}

void AtExitTwo() {
    ConsolePrint("atexit two\n");
}

// Constructed when first used, under the compiler's guard.
Noisy& Local() {
    static Noisy local("local");
    return local;
}

} // namespace

int main(int argc, char** argv) {
    ConsolePrint("main %d\n", argc);
    for (int i = 1; i < argc; ++i)
        ConsolePrint("[%s]\n", argv[i]);
    atexit(AtExitOne);
    Local();
    Local();
    atexit(AtExitTwo);
    if (argc > 1 && !strcmp(argv[1], "abort"))
        abort();
    if (argc > 2 && !strcmp(argv[1], "exit"))
        exit(atoi(argv[2]));
    return argc > 2 && !strcmp(argv[1], "return") ? atoi(argv[2]) : 0;
}
