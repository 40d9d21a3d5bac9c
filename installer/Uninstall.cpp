#include "installer/Uninstall.h"

#include "installer/Product.h"
#include "installer/Steps.h"

namespace {

constexpr int kSteps = 5;

} // namespace

bool Uninstall(Job& job) {
    job.ui.Step(0, kSteps);
    bool ended = false;
    if (!EndUtilityOrStop(job, "the removal, which has removed nothing.", ended))
        return false;
    job.ui.Step(1, kSteps);

    // The shared names are this installation's only while they name its
    // folder: an uninstaller left behind in another folder must not take
    // the current installation's away.
    bool ownEntry = true;
    CString location, driverServices;
    if (ReadText(product::kUninstallKey, "InstallLocation", location))
        ownEntry = InFolder(JoinPath(location, product::kUninstaller), job.folder, SystemPaths());
    if (ownEntry)
        ReadText(product::kUninstallKey, "DriverServices", driverServices);

    // Only the driver services this installation claimed, and only while
    // their driver file is still its own.
    for (const char* service : product::kDriverServices)
        if (ListHas(driverServices, service) && IsOwnService(service, job.folder))
            RemoveDriverService(job.ui, service);
    job.ui.Step(2, kSteps);

    if (PathExists(JoinPath(job.folder, product::kSimulator))) {
        if (ownEntry)
            RemoveSimulator(job);
        else
            RemoveSimulatorFiles(job);
    }
    job.ui.Step(3, kSteps);

    RemoveFile(job, JoinPath(job.folder, product::kUtility), true);
    RemoveFile(job, JoinPath(job.folder, product::kLibrary), true);
    RemoveFile(job, JoinPath(job.folder, product::kUninstaller), false);
    // Only when empty: what the user put there stays. A folder that still
    // holds files scheduled to go is scheduled with them.
    RemoveFolder(job, job.folder, job.restart);
    CString parent = ParentFolder(job.folder);
    if (SameText(parent, JoinPath(ProgramFilesFolder(), product::kPublisher)))
        RemoveFolder(job, parent, false);
    job.ui.Step(4, kSteps);

    if (ownEntry) {
        CString programs;
        if (ProgramsFolder(programs)) {
            CString folder = JoinPath(programs, product::kStartMenuFolder);
            RemoveFile(job, JoinPath(folder, product::kName) + ".lnk", false);
            RemoveFolder(job, folder, false);
        }
        DeleteKeyTree(product::kUninstallKey);
    }
    CString run;
    if (ReadText(product::kRunKey, product::kRunValue, run) &&
        SameText(run, Quoted(JoinPath(job.folder, product::kUtility))))
        DeleteValue(product::kRunKey, product::kRunValue);
    job.ui.Step(kSteps, kSteps);
    return true;
}
