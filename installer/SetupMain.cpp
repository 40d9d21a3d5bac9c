// wavedesk-setup.exe and uninstall.exe: one program. Its trailer says
// which it is (Payload.h); setup writes its own program as the uninstaller.
//
// Exit codes, of setup and of the uninstaller when it runs in place
// (uninstall.exe /S _?=<its folder>; started otherwise it copies itself to
// the temporary folder, starts the copy in place and returns at once):
//   0     done
//   3010  done; files in use are replaced or removed when Windows restarts
//         (silent runs: an interactive one offers the restart)
//   1     cancelled by the user
//   2     failed (a message said why)
//   5     the user is no administrator; nothing was changed
//   32    a running utility did not end when asked; nothing was changed
#include <windows.h>

#include <commctrl.h>

#include "installer/CommandLine.h"
#include "installer/Image.h"
#include "installer/Install.h"
#include "installer/Pages.h"
#include "installer/Product.h"
#include "installer/Steps.h"
#include "installer/Uninstall.h"

namespace {

// Before the wizard opens, and in silent runs: message boxes without an
// owner, and none at all when silent.
class PlainFeedback : public Feedback {
public:
    PlainFeedback(bool silent, const char* title) : silent_(silent), title_(title) {}
    void Detail(const char*) override {}
    void Step(int, int) override {}
    int Ask(const char* text, UINT type, int silentAnswer) override {
        return silent_ ? silentAnswer : MessageBoxA(nullptr, text, title_, type | MB_SETFOREGROUND);
    }

private:
    bool silent_;
    const char* title_;
};

struct Outcome {
    bool ran = false;
    bool completed = false;
    int exitCode = product::kExitDone;
    bool restart = false;
    bool endedUtility = false;
};

class InstallTask : public Task {
public:
    InstallTask(const SetupChoices& choices, const SelfImage& image)
        : choices_(choices), image_(image) {}
    bool Run(Feedback& feedback) override {
        Job job(feedback);
        job.folder = choices_.folder;
        InstallPlan plan;
        plan.simulator = choices_.simulator;
        outcome.ran = true;
        outcome.completed = Install(job, plan, image_, outcome.endedUtility);
        outcome.exitCode = job.exitCode;
        outcome.restart = job.restart;
        return outcome.completed;
    }
    Outcome outcome;

private:
    const SetupChoices& choices_;
    const SelfImage& image_;
};

class UninstallTask : public Task {
public:
    UninstallTask(const char* folder, bool silent) : folder_(folder), silent_(silent) {}
    bool Run(Feedback& feedback) override {
        Job job(feedback);
        job.folder = folder_;
        outcome.ran = true;
        outcome.completed = Uninstall(job);
        outcome.exitCode = job.exitCode;
        outcome.restart = job.restart;
        if (outcome.completed && job.restart && !silent_) {
            CString text;
            text.Format("Some files of %s are in use. They are removed when Windows "
                        "restarts.\n\nRestart now?",
                        product::kName);
            if (feedback.Ask(text, MB_YESNO | MB_ICONQUESTION, IDNO) == IDYES)
                RestartWindows();
        }
        return outcome.completed;
    }
    Outcome outcome;

private:
    CString folder_;
    bool silent_;
};

// A silent run reports a restart still to come in its exit code (the
// wizard offers the restart in an interactive one).
int SilentExitCode(const Outcome& outcome) {
    if (!outcome.completed)
        return outcome.exitCode ? outcome.exitCode : product::kExitFailed;
    if (outcome.restart && outcome.exitCode == product::kExitDone)
        return product::kExitRestartNeeded;
    return outcome.exitCode;
}

int InteractiveExitCode(const Outcome& outcome) {
    if (!outcome.ran)
        return product::kExitCancelled;
    if (!outcome.completed && !outcome.exitCode)
        return product::kExitFailed;
    return outcome.exitCode;
}

uint64_t FileBytes(const SelfImage& image, const char* name) {
    uint32_t size = 0;
    return image.File(name, size) ? size : 0;
}

// Setup and the uninstaller change what belongs to the computer (HKLM,
// Program Files, services): on the NT family a user who is no
// administrator gets pieces of it done and the rest refused. One message,
// then stop.
bool CheckRights(Feedback& feedback, const char* message) {
    if (MayChangeTheComputer())
        return true;
    feedback.Ask(message, MB_OK | MB_ICONSTOP, IDOK);
    return false;
}

int RunSetup(const SelfImage& image, const CommandLine& command) {
    PlainFeedback plain(command.silent, product::kSetupTitle);
    CString rights;
    rights.Format("Setup needs administrator rights: %s is installed for every user of this "
                  "computer. Log on as an administrator and run Setup again.",
                  product::kName);
    if (!CheckRights(plain, rights))
        return product::kExitNotAdmin;

    SetupChoices choices;
    // The stand-in is an NT kernel driver; the 95 family has no use for it.
    choices.simulatorOffered = IsNtFamily();
    choices.simulator = choices.simulatorOffered && command.demo;
    choices.defaultFolder = JoinPath(ProgramFilesFolder(), product::kDefaultFolder);
    choices.folder = command.folderGiven ? command.folder : DefaultInstallFolder();
    choices.utilityBytes = FileBytes(image, product::kUtility) +
                           FileBytes(image, product::kLibrary) + image.ProgramBytes();
    choices.simulatorBytes = FileBytes(image, product::kDriver) +
                             FileBytes(image, product::kDriver4) +
                             FileBytes(image, product::kSimulator);
    InstallTask task(choices, image);

    if (command.silent) {
        if (!IsFullPath(choices.folder))
            return product::kExitFailed;
        task.Run(plain);
        const Outcome& outcome = task.outcome;
        // The utility ended for the installation starts again.
        if (outcome.endedUtility)
            Start(Quoted(JoinPath(choices.folder, product::kUtility)), choices.folder);
        return SilentExitCode(outcome);
    }

    InitCommonControls();
    Wizard wizard(product::kSetupTitle);
    ComponentsPage components(choices);
    FolderPage folder(choices);
    ProgressPage progress(false, task);
    FinishPage finish(task.outcome.restart);
    wizard.AddPage(&components);
    wizard.AddPage(&folder);
    wizard.AddPage(&progress);
    wizard.AddPage(&finish);
    if (wizard.Run() == IDOK) {
        if (finish.RestartNow())
            RestartWindows();
        else if (finish.StartUtility())
            Start(Quoted(JoinPath(choices.folder, product::kUtility)), choices.folder);
    }
    return InteractiveExitCode(task.outcome);
}

// Started from its folder, the uninstaller could delete neither itself nor
// the folder: it runs a copy of itself from the temporary folder instead,
// which Windows deletes when it restarts.
int RunFromTemporaryCopy(const SelfImage& image, const CommandLine& command) {
    char temporary[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH - 16, temporary);
    if (!length || length >= MAX_PATH - 16)
        return product::kExitFailed;
    CString copy;
    DWORD tick = GetTickCount();
    bool copied = false;
    for (DWORD i = 0; i < 100 && !copied; ++i) {
        copy.Format("%s~wdu%04lX.exe", temporary, static_cast<unsigned long>((tick + i) & 0xFFFF));
        copied = CopyFileA(image.Path(), copy, TRUE) != FALSE;
    }
    if (!copied || !Start(InPlaceCommandLine(copy, command.arguments, ParentFolder(image.Path())),
                          temporary)) {
        PlainFeedback(command.silent, product::kUninstallTitle)
            .Ask("The uninstaller could not start from the temporary folder.", MB_OK | MB_ICONSTOP,
                 IDOK);
        return product::kExitFailed;
    }
    DeleteAtRestart(copy);
    return product::kExitDone;
}

int RunUninstaller(const SelfImage& image, const CommandLine& command) {
    if (!command.folderGiven)
        return RunFromTemporaryCopy(image, command);
    // Not the folder it removes.
    char temporary[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temporary))
        SetCurrentDirectoryA(temporary);

    PlainFeedback plain(command.silent, product::kUninstallTitle);
    CString rights;
    rights.Format("Removing %s needs administrator rights. Log on as an administrator and run "
                  "it again.",
                  product::kName);
    if (!CheckRights(plain, rights))
        return product::kExitNotAdmin;

    UninstallTask task(command.folder, command.silent);
    if (command.silent) {
        task.Run(plain);
        return SilentExitCode(task.outcome);
    }
    InitCommonControls();
    Wizard wizard(product::kUninstallTitle);
    ConfirmPage confirm(command.folder);
    ProgressPage progress(true, task);
    wizard.AddPage(&confirm);
    wizard.AddPage(&progress);
    wizard.Run();
    return InteractiveExitCode(task.outcome);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SelfImage image;
    if (!image.Load()) {
        CommandLine command = ParseCommandLine(GetCommandLineA(), "/D=");
        PlainFeedback(command.silent, product::kSetupTitle)
            .Ask("This program is damaged: it was not copied whole. Get a new copy of it.",
                 MB_OK | MB_ICONSTOP, IDOK);
        return product::kExitFailed;
    }
    if (image.IsUninstaller())
        return RunUninstaller(image, ParseCommandLine(GetCommandLineA(), "_?="));
    return RunSetup(image, ParseCommandLine(GetCommandLineA(), "/D="));
}
