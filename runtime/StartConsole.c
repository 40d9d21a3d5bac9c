// The entry point of a console program: main(argc, argv), its result the
// exit code.
#include <windows.h>

#include <stdlib.h>

#include "runtime/CommandLine.h"
#include "runtime/Runtime.h"

int main(int argc, char** argv);

// The system enters with the stack aligned to 4 bytes only.
#ifdef __i386__
__attribute__((force_align_arg_pointer))
#endif
void mainCRTStartup(void) {
    RtStartModule();
    const char* line = GetCommandLineA();
    size_t chars;
    int argc = RtSplitCommandLine(line, RtLeadBytes(), NULL, NULL, &chars);
    // The pointers, then their text, in one block that lives as long as the program.
    char** argv = (char**)malloc((size_t)(argc + 1) * sizeof(char*) + chars);
    if (!argv)
        ExitProcess(255); // msvcrt.dll's exit code when the arguments find no room
    RtSplitCommandLine(line, RtLeadBytes(), argv, (char*)(argv + argc + 1), &chars);
    exit(main(argc, argv));
}
