// The system calls setup and the uninstaller make, each as NSIS-made
// installers of the time made it (the administrators who run them know
// those), for both Windows families: what differs between them (rights,
// scheduling for the next start, the Start Menu of all users) is decided
// here, by GetVersion.
#pragma once

#include <windows.h>

#include "framework/CString.h"
#include "installer/PathRules.h"

// What a step reports and asks. The wizard shows it; a silent run shows
// nothing and takes each question's default answer.
class Feedback {
public:
    virtual ~Feedback() = default;
    // One line of the details list.
    virtual void Detail(const char* text) = 0;
    // `done` of `total` steps.
    virtual void Step(int done, int total) = 0;
    // A message box (MB_ flags in `type`): the button chosen, `silentAnswer`
    // in a silent run.
    virtual int Ask(const char* text, UINT type, int silentAnswer) = 0;
};

// One run of setup or of the uninstaller.
struct Job {
    explicit Job(Feedback& feedback) : ui(feedback) {}
    Feedback& ui;
    CString folder;       // the installation's folder
    bool restart = false; // files wait for Windows to restart
    int exitCode = 0;     // what the program ends with when nothing stops it
};

bool IsNtFamily();
// Program Files, as the system names it.
CString ProgramFilesFolder();
CString JoinPath(const char* folder, const char* name);
// Texts equal by the system's rules for names (any case), as the installers
// of the time compared every text.
bool SameText(const char* a, const char* b);
// A text with one %s filled in.
CString Formatted(const char* format, const char* text);

// --- HKEY_LOCAL_MACHINE
bool KeyExists(const char* path);
// A REG_SZ or REG_EXPAND_SZ value (unexpanded); false for anything else.
bool ReadText(const char* path, const char* name, CString& out);
bool WriteText(const char* path, const char* name, const char* text);
bool WriteNumber(const char* path, const char* name, DWORD value);
void DeleteValue(const char* path, const char* name);
// The key and all below it.
void DeleteKeyTree(const char* path);
// The name of subkey `index`; false past the last.
bool SubkeyName(const char* path, DWORD index, CString& out);

// --- files
bool PathExists(const char* path);
// The folder and the folders above it that are missing.
bool MakeFolders(const char* path);
// `path` written with `size` bytes. A file in use is written beside it and
// put in its place when Windows restarts (job.restart). False, with a
// message asked, when neither can be done.
bool WriteWholeFile(Job& job, const char* path, const void* data, size_t size);
// Deleted; with `orAtRestart`, one in use is deleted when Windows restarts.
void RemoveFile(Job& job, const char* path, bool orAtRestart);
// Removed when empty; with `orAtRestart`, one that is not is scheduled to
// go when Windows restarts (after the files in it that are scheduled).
void RemoveFolder(Job& job, const char* path, bool orAtRestart);
// Deleted when Windows restarts.
bool DeleteAtRestart(const char* path);
// Kilobytes the files under `folder` take.
DWORD FolderKilobytes(const char* folder);

// --- programs
// Runs `commandLine` hidden and waits; what it prints goes to the details
// list. It starts in our own current folder: one it held could not be
// removed. False when it could not be started.
bool RunHidden(Job& job, const char* commandLine, DWORD& exitCode);
bool RunAndWait(const char* commandLine, DWORD& exitCode);
bool Start(const char* commandLine, const char* folder);
// Asks every running utility to end, the way its tray menu's Exit does,
// and waits up to 15 s. Returns what happened.
enum class UtilityEnd { kNone, kEnded, kRunning };
UtilityEnd EndUtility(Feedback& ui);

// --- services (NT family)
// The kernel-driver service's ImagePath names a file in `folder`.
bool IsOwnService(const char* name, const char* folder);
// Stops and deletes the service, if there is one.
void RemoveDriverService(Feedback& ui, const char* name);

// --- shell
// The Start Menu's Programs folder of all users (NT family) or, where
// there is no such thing (the 95 family), the user's.
bool ProgramsFolder(CString& out);
bool CreateShortcut(const char* link, const char* target, const char* workingFolder);

// --- rights and restarting
// On the NT family, whether the user is in Administrators; the 95 family
// has no such thing. The tests' variant reads WD_SETUP_ACCOUNT_TYPE.
bool MayChangeTheComputer();
bool RestartWindows();

// The system's answers for PathRules.
class SystemPaths : public PathSystem {
public:
    bool ShortPath(const char* path, CString& out) const override;
    bool SameText(const char* a, const char* b) const override;
};
