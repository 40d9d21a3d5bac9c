// The removal of an installation, by the uninstaller in its folder. It
// removes only what its own installation put in place: the names an
// installation shares with a later one (uninstall entry, shortcut, Run
// value) only while they name its folder.
//
// What stays: the user's data in the adapter's own key, the profiles
// ("CustomParams\Configurations"), "CardCfgId" (without it the stored WEP
// keys cannot be deciphered) and the driver's values that mirror the
// selected profile; a reinstall finds them there. With the simulator, the
// simulated installation goes (`nxsim remove keep-profiles`), leaving the
// adapter's own key only when it holds such data.
#pragma once

#include "installer/System.h"

// Removes the installation in job.folder. False when it stopped (job.exitCode
// 32: a running utility did not end; nothing was removed).
bool Uninstall(Job& job);
