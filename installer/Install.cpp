#include "installer/Install.h"

#include "installer/Product.h"
#include "installer/Steps.h"

namespace {

constexpr int kSteps = 8;

CString InFolderPath(const Job& job, const char* name) {
    return JoinPath(job.folder, name);
}

// An earlier installation in another folder is removed by its own
// uninstaller first, so that one installation remains: left there, its
// uninstaller would later take away the names both share (Run value,
// uninstall entry, shortcut). One in the chosen folder is installed over.
bool RemoveEarlierInstallation(Job& job) {
    CString earlier;
    if (!ReadText(product::kUninstallKey, "InstallLocation", earlier) || earlier.IsEmpty())
        return true;
    CString uninstaller = JoinPath(earlier, product::kUninstaller);
    if (InFolder(uninstaller, job.folder, SystemPaths())) {
        job.ui.Detail(Formatted("Installing over the earlier installation in %s", earlier));
        return true;
    }
    if (!PathExists(uninstaller)) {
        job.ui.Detail(
            Formatted("The earlier installation in %s has no uninstaller; its entries are replaced",
                      earlier));
        return true;
    }
    job.ui.Detail(Formatted("Removing the earlier installation in %s", earlier));
    CString command = Quoted(uninstaller) + " /S _?=" + earlier;
    DWORD code = 0;
    bool ran = RunAndWait(command, code);
    if (!ran || (code != product::kExitDone && code != product::kExitRestartNeeded)) {
        CString endedWith;
        if (ran)
            endedWith.Format("%lu", static_cast<unsigned long>(code));
        else
            endedWith = "error";
        CString text;
        text.Format("The earlier installation of %s in %s could not be removed (its uninstaller "
                    "ended with %s). Remove it, then run Setup again.",
                    product::kName, earlier.c_str(), endedWith.c_str());
        job.ui.Ask(text, MB_OK | MB_ICONSTOP, IDOK);
        job.exitCode = product::kExitFailed;
        return false;
    }
    if (code == product::kExitRestartNeeded)
        job.restart = true;
    // Run in place, the uninstaller cannot delete itself.
    RemoveFile(job, uninstaller, false);
    RemoveFolder(job, earlier, false);
    CString parent = ParentFolder(earlier);
    if (SameText(parent, JoinPath(ProgramFilesFolder(), product::kPublisher)))
        RemoveFolder(job, parent, false);
    return true;
}

// The driver service `name` is this installation's when there is none yet,
// or when its driver file lies in the install folder (an installation there
// registered it; it goes, and NXLIB32 registers it afresh for the files
// about to be put in place). Another program's is left alone and not
// claimed, so that neither setup nor the uninstaller touches it.
void ClaimDriverService(Job& job, const char* name, CString& claimed) {
    CString key = JoinPath(product::kServicesKey, name);
    if (KeyExists(key)) {
        if (!IsOwnService(name, job.folder)) {
            job.ui.Detail(
                Formatted("The %s service belongs to another program; it is left alone", name));
            return;
        }
        RemoveDriverService(job.ui, name);
    }
    ListAdd(claimed, name);
}

bool WritePayloadFile(Job& job, const SelfImage& image, const char* name) {
    uint32_t size = 0;
    const uint8_t* bytes = image.File(name, size);
    if (!bytes) {
        job.ui.Ask(Formatted("Setup is incomplete: it carries no %s.", name), MB_OK | MB_ICONSTOP,
                   IDOK);
        job.exitCode = product::kExitFailed;
        return false;
    }
    if (!WriteWholeFile(job, InFolderPath(job, name), bytes, size)) {
        job.exitCode = product::kExitFailed;
        return false;
    }
    return true;
}

bool WriteEntries(Job& job, const CString& driverServices) {
    const char* key = product::kUninstallKey;
    CString utility = InFolderPath(job, product::kUtility);
    CString uninstaller = Quoted(InFolderPath(job, product::kUninstaller));
    return WriteText(product::kRunKey, product::kRunValue, Quoted(utility)) &&
           WriteText(key, "DisplayName", product::kName) &&
           WriteText(key, "DisplayVersion", product::kVersion) &&
           WriteText(key, "Publisher", product::kPublisher) &&
           WriteText(key, "DisplayIcon", utility + ",0") &&
           WriteText(key, "InstallLocation", job.folder) &&
           WriteText(key, "UninstallString", uninstaller) &&
           WriteText(key, "QuietUninstallString", uninstaller + " /S") &&
           WriteNumber(key, "VersionMajor", WD_VERSION_MAJOR) &&
           WriteNumber(key, "VersionMinor", WD_VERSION_MINOR) && WriteNumber(key, "NoModify", 1) &&
           WriteNumber(key, "NoRepair", 1) &&
           // The driver services that were free or this installation's when
           // it was made: the only ones its uninstaller may remove.
           WriteText(key, "DriverServices", driverServices);
}

bool InstallUtility(Job& job, const SelfImage& image, const CString& driverServices) {
    if (!WritePayloadFile(job, image, product::kUtility) ||
        !WritePayloadFile(job, image, product::kLibrary))
        return false;
    job.ui.Step(3, kSteps);
    if (!image.WriteUninstaller(job, InFolderPath(job, product::kUninstaller))) {
        job.exitCode = product::kExitFailed;
        return false;
    }
    job.ui.Step(4, kSteps);

    CString programs;
    if (ProgramsFolder(programs)) {
        CString folder = JoinPath(programs, product::kStartMenuFolder);
        CString link = JoinPath(folder, product::kName) + ".lnk";
        MakeFolders(folder);
        if (CreateShortcut(link, InFolderPath(job, product::kUtility), job.folder))
            job.ui.Detail(Formatted("Create shortcut: %s", link));
        else
            job.ui.Detail(Formatted("The shortcut could not be made: %s", link));
    }
    job.ui.Step(5, kSteps);

    if (!WriteEntries(job, driverServices)) {
        job.ui.Ask("Setup could not write its entries in the registry.", MB_OK | MB_ICONSTOP, IDOK);
        job.exitCode = product::kExitFailed;
        return false;
    }
    return true;
}

// The network class key's instances: the simulated adapter's is the one
// with the simulator's NetCfgInstanceId; any other with the adapter's
// description is a real adapter.
struct Adapters {
    CString simulatedKey; // empty when none
    bool real = false;
};

Adapters FindAdapters() {
    Adapters found;
    CString name;
    for (DWORD i = 0; SubkeyName(product::kNetClassKey, i, name); ++i) {
        CString key = JoinPath(product::kNetClassKey, name);
        CString value;
        if (ReadText(key, "NetCfgInstanceID", value) && SameText(value, product::kSimNetCfgId))
            found.simulatedKey = key;
        else if (ReadText(key, "DriverDesc", value) &&
                 SameText(value, product::kAdapterDescription))
            found.real = true;
    }
    return found;
}

// The driver's values in an adapter key, as they were: `nxsim install`
// writes a new installation's, and a reinstall is to load the user's
// selected profile as it was.
class KeptValues {
public:
    void Keep(const char* key) {
        for (int i = 0; i < product::kDriverValueCount; ++i)
            kept_[i] = ReadText(key, product::kDriverValues[i], values_[i]);
    }
    void Restore(const char* key) const {
        for (int i = 0; i < product::kDriverValueCount; ++i)
            if (kept_[i])
                WriteText(key, product::kDriverValues[i], values_[i]);
    }

private:
    CString values_[product::kDriverValueCount];
    bool kept_[product::kDriverValueCount] = {};
};

CString CodeText(bool ran, DWORD code) {
    if (!ran)
        return "error";
    CString text;
    text.Format("%lu", static_cast<unsigned long>(code));
    return text;
}

// Leaves a failure in job.exitCode but never stops the installation: the
// utility is installed either way.
void InstallSimulator(Job& job, const SelfImage& image) {
    Adapters adapters = FindAdapters();
    if (adapters.real) {
        // nxsim would write its own installation over the adapter's.
        CString text;
        text.Format("A %s is installed on this computer. The simulated adapter is only for "
                    "trying the utility without one; it was not installed.",
                    product::kAdapterDescription);
        job.ui.Ask(text, MB_OK | MB_ICONINFORMATION, IDOK);
        job.ui.Detail("Simulated adapter not installed: a real adapter is present");
        return;
    }
    if (!WritePayloadFile(job, image, product::kDriver) ||
        !WritePayloadFile(job, image, product::kDriver4) ||
        !WritePayloadFile(job, image, product::kSimulator))
        return;

    KeptValues xp, nt4;
    if (!adapters.simulatedKey.IsEmpty())
        xp.Keep(adapters.simulatedKey);
    nt4.Keep(product::kNt4ParametersKey);

    job.ui.Detail("Installing the simulated adapter");
    CString simulator = Quoted(InFolderPath(job, product::kSimulator));
    DWORD code = 0;
    bool ran = RunHidden(job, simulator + " install", code);
    if (!ran || code != 0) {
        job.exitCode = product::kExitFailed;
        job.ui.Ask(Formatted("The simulated adapter could not be installed (nxsim: %s).",
                             CodeText(ran, code)),
                   MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    }
    job.ui.Step(7, kSteps);
    // A living world to look at: networks to choose from, a drifting
    // signal, traffic. Without it the installation's plain world stays,
    // which works.
    ran = RunHidden(job, simulator + " demo", code);
    if (!ran || code != 0)
        job.ui.Detail(Formatted("The simulated world stays as installed (nxsim demo: %s)",
                                CodeText(ran, code)));

    adapters = FindAdapters();
    if (!adapters.simulatedKey.IsEmpty())
        xp.Restore(adapters.simulatedKey);
    nt4.Restore(product::kNt4ParametersKey);
}

} // namespace

bool Install(Job& job, const InstallPlan& plan, const SelfImage& image, bool& endedUtility) {
    job.ui.Step(0, kSteps);
    // Before anything is written: a utility that does not end stops setup
    // with nothing changed.
    if (!EndUtilityOrStop(job, "Setup, which has changed nothing.", endedUtility))
        return false;
    job.ui.Step(1, kSteps);
    if (!RemoveEarlierInstallation(job))
        return false;
    CString driverServices;
    for (const char* service : product::kDriverServices)
        ClaimDriverService(job, service, driverServices);
    job.ui.Step(2, kSteps);

    job.ui.Detail(Formatted("Output folder: %s", job.folder));
    if (!MakeFolders(job.folder)) {
        job.ui.Ask(Formatted("The folder %s could not be made.", job.folder), MB_OK | MB_ICONSTOP,
                   IDOK);
        job.exitCode = product::kExitFailed;
        return false;
    }
    if (!InstallUtility(job, image, driverServices))
        return false;
    job.ui.Step(6, kSteps);

    if (plan.simulator)
        InstallSimulator(job, image);
    else if (PathExists(InFolderPath(job, product::kSimulator)))
        // Installed again without the simulator that an earlier install added.
        RemoveSimulator(job);
    job.ui.Step(7, kSteps);

    WriteNumber(product::kUninstallKey, "EstimatedSize", FolderKilobytes(job.folder));
    job.ui.Step(kSteps, kSteps);
    return true;
}

CString DefaultInstallFolder() {
    CString earlier;
    if (ReadText(product::kUninstallKey, "InstallLocation", earlier) && !earlier.IsEmpty())
        return TrimFolder(earlier);
    return JoinPath(ProgramFilesFolder(), product::kDefaultFolder);
}
