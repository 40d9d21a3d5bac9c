// The installation: the utility and NXLIB32 for all users of the
// computer, and optionally the simulated adapter.
//
// One installation at a time: setup finds an earlier one through its
// uninstall entry ("InstallLocation") and installs over it in its folder,
// or removes it first when another folder is chosen.
#pragma once

#include "installer/Image.h"
#include "installer/System.h"

struct InstallPlan {
    bool simulator = false; // "Simulated adapter (demonstration)"
};

// Installs into job.folder. False when it stopped: job.exitCode says why
// (32: a running utility did not end, 2: a step failed; a message said
// which). `endedUtility` tells whether a running utility was ended.
bool Install(Job& job, const InstallPlan& plan, const SelfImage& image, bool& endedUtility);

// The default folder: an earlier installation's, else Program Files'.
CString DefaultInstallFolder();
