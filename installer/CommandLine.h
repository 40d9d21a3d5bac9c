// Command lines of setup and of the uninstaller, read as NSIS-made
// installers of their time read theirs (administrators' scripts call them
// so):
//   setup      [/S] [/DEMO] [/D=folder]
//   uninstall  [/S] [_?=folder]
// /S (silent) is matched exactly, /DEMO in any case. The folder switch must
// come last and takes the rest of the line as it stands, spaces and all,
// without quotes. Other words, quoted or not, are passed over.
#pragma once

#include "framework/CString.h"

struct CommandLine {
    bool silent = false;
    bool demo = false;
    bool folderGiven = false;
    CString folder;    // without trailing blanks or backslashes (but "C:\")
    CString arguments; // everything after the program's name, as it came
};

// `line` as GetCommandLineA gives it (the program's name first);
// `folderSwitch` is "/D=" for setup, "_?=" for the uninstaller.
CommandLine ParseCommandLine(const char* line, const char* folderSwitch);

// The command line that runs the uninstaller copied to `program` in place
// of the one in `folder`, with the arguments it was started with.
CString InPlaceCommandLine(const char* program, const char* arguments, const char* folder);
