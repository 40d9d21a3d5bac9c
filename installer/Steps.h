// The steps setup and the uninstaller share.
#pragma once

#include "installer/System.h"

// Ends a running utility. One that does not end is reported: the user may
// end it and retry, or stop (silent: stop), and then `job.exitCode` is 32.
// `stopped` ends the message ("Cancel stops ..."). False: stop, nothing
// changed. `ended` tells whether a running utility was ended.
bool EndUtilityOrStop(Job& job, const char* stopped, bool& ended);

// Removes the simulator: the simulated installation (nxsim keeps the
// user's profiles, "CardCfgId" and the driver values in the adapter's own
// key), then the stand-in driver's files and nxsim.exe. Files in use go
// when Windows restarts.
void RemoveSimulator(Job& job);

// The simulator's files alone.
void RemoveSimulatorFiles(Job& job);

// `"path"`.
CString Quoted(const char* path);
