/*
 * Implements the system calls that setup and the uninstaller share, choosing between the NT and 95
 * families by GetVersion's high bit. Two small owners, Key and Handle, close registry keys and
 * kernel handles when they leave scope, so each function opens, uses and releases within its own
 * body. Work that cannot be done now is deferred through ScheduleAtRestart, which uses MoveFileEx
 * on NT and rewrites WININIT.INI on the 95 family. Each function here that schedules something
 * sets job.restart. Programs run hidden have their output piped back through LineSplitter into
 * Feedback's details list.
 */
#include "installer/System.h"

#include <objidl.h>
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>

#include "installer/Product.h"
#include "installer/Wininit.h"

namespace {

// Holds an HKEY_LOCAL_MACHINE subkey opened, or created, with the given access; get() is null when
// that failed, so callers test get() instead of a status code. Copying is deleted, so the key is
// closed at most once.
class Key {
public:
    Key(const char* path, REGSAM access, bool create) {
        LONG status =
            create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     access, nullptr, &key_, nullptr)
                   : RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &key_);
        // Any failure leaves key_ null, which both the callers of get() and the destructor rely
        // on.
        if (status != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Owns a kernel handle and closes it on destruction; both null and INVALID_HANDLE_VALUE count as
// no handle, because CreateFile fails with the latter and most other calls with the former.
class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (valid())
            CloseHandle(h_);
        // Resetting to null makes a second Close, or the destructor after an explicit Close, do
        // nothing.
        h_ = nullptr;
    }

private:
    HANDLE h_;
};

// Through WININIT.INI (95 family) or the session manager (NT family).
bool ScheduleAtRestart(const char* source, const char* target) {
    // On NT, MoveFileEx records the rename, or the deletion when target is null, for the next
    // start; REPLACE_EXISTING lets the new file take the place of the one in use.
    if (IsNtFamily())
        return MoveFileExA(source, target,
                           MOVEFILE_DELAY_UNTIL_REBOOT |
                               (target ? MOVEFILE_REPLACE_EXISTING : 0)) != FALSE;
    // Under DOS, before Windows: short names only.
    char shortSource[MAX_PATH];
    if (!GetShortPathNameA(source, shortSource, sizeof shortSource))
        return false;
    // In WININIT.INI a target of NUL means deletion, so a null target becomes the line
    // NUL=short-source.
    char shortTarget[MAX_PATH] = "NUL";
    if (target && !GetShortPathNameA(target, shortTarget, sizeof shortTarget))
        return false;
    char ini[MAX_PATH];
    // Sixteen characters are kept free for the appended name (\WININIT.INI is 12 plus the
    // terminator); a result at or past that limit means the directory did not fit.
    UINT length = GetWindowsDirectoryA(ini, MAX_PATH - 16);
    if (!length || length >= MAX_PATH - 16)
        return false;
    lstrcatA(ini, ini[length - 1] == '\\' ? "WININIT.INI" : "\\WININIT.INI");

    CString text;
    Handle in(CreateFileA(ini, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    // A missing WININIT.INI leaves text empty, and AddWininitRename then starts a new [rename]
    // section.
    if (in.valid()) {
        DWORD size = GetFileSize(in.get(), nullptr);
        // Files above 1 MiB are refused rather than read, which bounds the buffer; GetFileSize's
        // failure value is refused as well.
        if (size == INVALID_FILE_SIZE || size > (1u << 20))
            return false;
        char* buffer = text.GetBuffer(static_cast<int>(size));
        DWORD got = 0;
        if (!ReadFile(in.get(), buffer, size, &got, nullptr))
            got = 0;
        text.ReleaseBuffer(static_cast<int>(got));
    }
    CString updated = AddWininitRename(text, shortTarget, shortSource);
    // CREATE_ALWAYS truncates the file and writes the whole merged text; success needs every byte
    // written.
    Handle out(
        CreateFileA(ini, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return out.valid() &&
           WriteFile(out.get(), updated.c_str(), static_cast<DWORD>(updated.GetLength()), &written,
                     nullptr) &&
           written == static_cast<DWORD>(updated.GetLength());
}

// Creates or truncates path and writes size bytes in one call; a short write counts as failure,
// just like a failed one.
bool WriteBytes(const char* path, const void* data, size_t size) {
    Handle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file.valid())
        return false;
    DWORD written = 0;
    return WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
}

// Hands what a program prints to the details list, a line at a time.
class LineSplitter {
public:
    explicit LineSplitter(Feedback& ui) : ui_(ui) {}
    // Bytes may arrive split anywhere, so the partial line is kept in line_ across calls; \n ends
    // a line, while \r and NUL bytes are dropped. For example "ab\r\ncd" passes "ab" to Detail and
    // keeps "cd" until the next \n or Flush.
    void Add(const char* bytes, DWORD size) {
        for (DWORD i = 0; i < size; ++i) {
            char c = bytes[i];
            if (c == '\n')
                Flush();
            else if (c != '\r' && c)
                line_ += c;
        }
    }
    void Flush() {
        // Empty lines, such as those from a run of line breaks, are not sent to the details list.
        if (!line_.IsEmpty())
            ui_.Detail(line_);
        line_.Empty();
    }

private:
    Feedback& ui_;
    CString line_;
};

// An empty or null folder is passed as null, so the child starts in the caller's current folder.
bool CreateProcessIn(const char* commandLine, const char* folder, STARTUPINFOA& startup,
                     bool inherit, PROCESS_INFORMATION& process) {
    CString line = commandLine; // CreateProcessA may write into it
    // GetBuffer hands CreateProcessA the writable buffer it requires for its command line.
    char* writable = line.GetBuffer(line.GetLength());
    bool ok =
        CreateProcessA(nullptr, writable, nullptr, nullptr, inherit ? TRUE : FALSE, 0, nullptr,
                       folder && *folder ? folder : nullptr, &startup, &process) != FALSE;
    line.ReleaseBuffer();
    return ok;
}

// The window after which the search for the tray dialog goes on was
// destroyed meanwhile: the search then starts again from the top.
HWND FindTrayDialog() {
    // Walks the top-level windows titled product::kAppTitle one after another, passing the
    // previous match as the starting point, until one has the tool-window style.
    HWND after = nullptr;
    for (int restarts = 0;;) {
        HWND w = FindWindowExA(nullptr, after, nullptr, product::kAppTitle);
        if (!w) {
            // A null result is the real end of the list when the walk began at the top, or when
            // the starting window still exists; only a vanished starting window justifies a
            // restart, and only 20 of them.
            if (!after || IsWindow(after) || restarts >= 20)
                return nullptr;
            ++restarts;
            after = nullptr;
            continue;
        }
        // The property sheet bears the same title but is no tool window.
        if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
            return w;
        after = w;
    }
}

// On the NT family, ExitWindowsEx needs SeShutdownPrivilege enabled in the process token; this
// enables it and reports whether the calls succeeded.
bool EnableShutdownPrivilege() {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool ok =
        LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
    return ok;
}

} // namespace

// GetVersion sets the high bit on the 95 family; a clear bit means NT.
bool IsNtFamily() {
    return (GetVersion() & 0x80000000u) == 0;
}

// Takes the folder from the registry, trimmed by TrimFolder; a missing or empty value falls back
// to C:\Program Files.
CString ProgramFilesFolder() {
    CString folder;
    if (ReadText("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", folder) &&
        !folder.IsEmpty())
        return TrimFolder(folder);
    return "C:\\Program Files";
}

// Adds a backslash only when folder is empty or does not end in one: folders "C:\A\" and "C:\A"
// with name "b" both give "C:\A\b", while an empty folder gives "\b".
CString JoinPath(const char* folder, const char* name) {
    CString path = folder;
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != '\\')
        path += "\\";
    path += name;
    return path;
}

bool SameText(const char* a, const char* b) {
    return lstrcmpiA(a, b) == 0;
}

// format is expected to hold a single %s, because text is the only argument passed.
CString Formatted(const char* format, const char* text) {
    CString out;
    out.Format(format, text);
    return out;
}

// --- registry

bool KeyExists(const char* path) {
    // A temporary Key is opened for reading and closed at once; a key that exists but cannot be
    // read counts as missing.
    return Key(path, KEY_READ, false).get() != nullptr;
}

// Queries twice: first for the type and the size in bytes, then into a buffer one byte larger, so
// a value stored without its terminator still ends in NUL.
bool ReadText(const char* path, const char* name, CString& out) {
    Key key(path, KEY_READ, false);
    if (!key.get())
        return false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    char* buffer = out.GetBuffer(static_cast<int>(size + 1));
    DWORD got = size;
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &got) !=
        ERROR_SUCCESS) {
        out.ReleaseBuffer(0);
        return false;
    }
    // The terminator goes after the bytes actually read, capped at the extra byte: for the 5-byte
    // value "abcd" plus NUL, got is 5, buffer[5] is set, and ReleaseBuffer finds length 4.
    buffer[got < size + 1 ? got : size] = '\0';
    out.ReleaseBuffer();
    return true;
}

// Creates the key when it is missing; the byte count includes the terminator, as REG_SZ values
// store it.
bool WriteText(const char* path, const char* name, const char* text) {
    Key key(path, KEY_WRITE, true);
    return key.get() &&
           RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(strlen(text) + 1)) == ERROR_SUCCESS;
}

bool WriteNumber(const char* path, const char* name, DWORD value) {
    Key key(path, KEY_WRITE, true);
    return key.get() &&
           RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

// A missing key or value is ignored.
void DeleteValue(const char* path, const char* name) {
    Key key(path, KEY_WRITE, false);
    if (key.get())
        RegDeleteValueA(key.get(), name);
}

// Each call opens the key anew, so indexes reflect deletions made in between; a name longer than
// 255 characters makes the call fail.
bool SubkeyName(const char* path, DWORD index, CString& out) {
    Key key(path, KEY_READ, false);
    char name[256];
    if (!key.get() || RegEnumKeyA(key.get(), index, name, sizeof name) != ERROR_SUCCESS)
        return false;
    out = name;
    return true;
}

void DeleteKeyTree(const char* path) {
    // The NT family deletes only keys without subkeys.
    CString child;
    // Always asks for subkey 0, because deleting that one moves the next into index 0; guard caps
    // the loop at 10000 passes.
    for (int guard = 0; guard < 10000 && SubkeyName(path, 0, child); ++guard) {
        CString childPath = JoinPath(path, child);
        DeleteKeyTree(childPath);
        // A child that survived its own deletion would come back as index 0 on every pass, so the
        // loop stops instead.
        if (KeyExists(childPath))
            break; // not ours to delete (no rights): leave the rest alone
    }
    // The key itself is deleted last, after its children.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
}

// --- files

bool PathExists(const char* path) {
    // Any attributes, of a file or a folder, count; a path whose attributes cannot be read counts
    // as missing.
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Recurses up to the first ancestor that exists, then creates each level on the way back; a path
// that already exists succeeds only if it is a folder.
bool MakeFolders(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CString parent = ParentFolder(path);
    // Recursion stops at an empty parent, at a parent no shorter than path, and at a drive name
    // ending in a colon.
    if (!parent.IsEmpty() && parent.GetLength() < static_cast<int>(strlen(path)) &&
        parent.GetAt(parent.GetLength() - 1) != ':')
        MakeFolders(parent);
    // The parent's result is not checked; CreateDirectory reports the outcome, and a folder
    // created meanwhile by someone else counts as success.
    return CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Each pass tries a plain write, then one after clearing read-only, then, for an existing file, a
// temporary file scheduled to replace it at restart. When all fail, Retry starts the pass again
// and any other answer returns false.
bool WriteWholeFile(Job& job, const char* path, const void* data, size_t size) {
    for (;;) {
        job.ui.Detail(Formatted("Extract: %s", path));
        if (WriteBytes(path, data, size))
            return true;
        DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
            if (WriteBytes(path, data, size))
                return true;
        }
        // In use: beside it, and in its place when Windows restarts.
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            char temporary[MAX_PATH];
            CString folder = ParentFolder(path);
            // The temporary file goes in the target's own folder, so the rename at restart stays
            // on one volume; GetTempFileName creates it, named with a wds prefix.
            if (GetTempFileNameA(folder, "wds", 0, temporary)) {
                if (WriteBytes(temporary, data, size) && ScheduleAtRestart(temporary, path)) {
                    job.ui.Detail(Formatted("In use, replaced when Windows restarts: %s", path));
                    job.restart = true;
                    return true;
                }
                // On failure the temporary file is deleted, so no stray copy stays beside the
                // target.
                DeleteFileA(temporary);
            }
        }
        CString text = Formatted("%s could not be written.", path);
        text += "\n\nRetry, or Cancel to stop.";
        // A silent run answers IDCANCEL, so it stops instead of asking again.
        if (job.ui.Ask(text, MB_RETRYCANCEL | MB_ICONSTOP, IDCANCEL) != IDRETRY)
            return false;
    }
}

// Missing paths and folders are skipped without a detail line; read-only is cleared so that
// DeleteFile can succeed.
void RemoveFile(Job& job, const char* path, bool orAtRestart) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileA(path)) {
        job.ui.Detail(Formatted("Delete file: %s", path));
        return;
    }
    // Without orAtRestart, or when scheduling fails, a file in use simply stays and nothing is
    // reported.
    if (orAtRestart && ScheduleAtRestart(path, nullptr)) {
        job.ui.Detail(Formatted("Delete on restart: %s", path));
        job.restart = true;
    }
}

void RemoveFolder(Job& job, const char* path, bool orAtRestart) {
    if (!PathExists(path))
        return;
    // RemoveDirectory succeeds only on an empty folder, so a folder that still holds the user's
    // files stays.
    if (RemoveDirectoryA(path)) {
        job.ui.Detail(Formatted("Remove folder: %s", path));
        return;
    }
    // The 95 family's WININIT.INI removes files only.
    if (orAtRestart && IsNtFamily() && ScheduleAtRestart(path, nullptr)) {
        job.ui.Detail(Formatted("Remove folder on restart: %s", path));
        job.restart = true;
    }
}

bool DeleteAtRestart(const char* path) {
    return ScheduleAtRestart(path, nullptr);
}

// Sums file sizes in bytes within each folder and rounds up once per folder, adding each
// subfolder's already rounded kilobytes: files of 1 and 1024 bytes give (1025 + 1023) / 1024 = 2.
// An unreadable folder counts as 0.
DWORD FolderKilobytes(const char* folder) {
    unsigned long long bytes = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(JoinPath(folder, "*.*"), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    unsigned long long kilobytes = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The . and .. entries are skipped; following them would recurse into the folder
            // itself or its parent.
            if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, ".."))
                kilobytes += FolderKilobytes(JoinPath(folder, found.cFileName));
        } else {
            bytes +=
                (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    // The total is cut to a DWORD.
    return static_cast<DWORD>(kilobytes + (bytes + 1023) / 1024);
}

// --- programs

bool RunHidden(Job& job, const char* commandLine, DWORD& exitCode) {
    // Both pipe ends are created inheritable; the read end is then replaced by a non-inheritable
    // duplicate (DUPLICATE_CLOSE_SOURCE closes the original), so the child inherits only the write
    // end.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return false;
    // Our end stays ours: the 95 family has no SetHandleInformation.
    HANDLE ours = nullptr;
    DuplicateHandle(GetCurrentProcess(), readEnd, GetCurrentProcess(), &ours, 0, FALSE,
                    DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
    Handle reader(ours);
    Handle writer(writeEnd);
    if (!reader.valid())
        return false;

    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    PROCESS_INFORMATION process;
    if (!CreateProcessIn(commandLine, nullptr, startup, true, process))
        return false;
    CloseHandle(process.hThread);
    Handle running(process.hProcess);
    // Only the program holds the writing end now: the pipe breaks when it ends.
    writer.Close();

    LineSplitter lines(job.ui);
    char buffer[512];
    bool ended = false;
    // Polls rather than blocking: PeekNamedPipe reports the waiting bytes, which are read in
    // chunks of at most 512; with none waiting, it waits 50 ms on the process. After the process
    // has ended, one more empty peek ends the loop, and a broken pipe ends it too.
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(reader.get(), nullptr, 0, nullptr, &waiting, nullptr))
            break;
        if (waiting) {
            DWORD got = 0;
            if (!ReadFile(reader.get(), buffer,
                          waiting < sizeof buffer ? waiting : static_cast<DWORD>(sizeof buffer),
                          &got, nullptr))
                break;
            lines.Add(buffer, got);
            continue;
        }
        if (ended)
            break;
        // Once ended, what it wrote last is read before leaving.
        ended = WaitForSingleObject(running.get(), 50) == WAIT_OBJECT_0;
    }
    lines.Flush();
    // The loop can end on a pipe error while the program still runs, so this wait makes sure the
    // exit code is final.
    WaitForSingleObject(running.get(), INFINITE);
    return GetExitCodeProcess(running.get(), &exitCode) != FALSE;
}

// Starts the program without hidden window or redirected output and blocks until it ends; nothing
// it prints is captured.
bool RunAndWait(const char* commandLine, DWORD& exitCode) {
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessIn(commandLine, nullptr, startup, false, process))
        return false;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    bool ok = GetExitCodeProcess(process.hProcess, &exitCode) != FALSE;
    CloseHandle(process.hProcess);
    return ok;
}

// Starts without waiting: both handles are closed at once, leaving the program running on its own
// in folder, or in the current folder when folder is empty.
bool Start(const char* commandLine, const char* folder) {
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessIn(commandLine, folder, startup, false, process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Finds the tray dialog, posts it the Exit command and waits up to 15 s for its process to end.
// When the process cannot be opened for waiting, it checks the window 150 times at 100 ms, again
// 15 s.
UtilityEnd EndUtility(Feedback& ui) {
    HWND tray = FindTrayDialog();
    if (!tray)
        return UtilityEnd::kNone;
    ui.Detail(Formatted("Ending the running %s", product::kName));
    DWORD processId = 0;
    // The process id comes from the window, so the wait covers the whole program, not only its
    // dialog.
    GetWindowThreadProcessId(tray, &processId);
    Handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // "Exit" closes an open property sheet first, then ends the program.
    PostMessageA(tray, WM_COMMAND, ID_TRAY_EXIT, 0);
    if (process.valid())
        return WaitForSingleObject(process.get(), 15000) == WAIT_OBJECT_0 ? UtilityEnd::kEnded
                                                                          : UtilityEnd::kRunning;
    // No handle to wait on: watch the window instead.
    for (int i = 0; i < 150; ++i) {
        if (!IsWindow(tray))
            return UtilityEnd::kEnded;
        Sleep(100);
    }
    return UtilityEnd::kRunning;
}

// --- services

bool IsOwnService(const char* name, const char* folder) {
    // A missing or empty ImagePath means the service is not counted as this installation's;
    // InFolder decides the rest, with SystemPaths supplying short names and case-blind comparison.
    CString image;
    if (!ReadText(JoinPath(product::kServicesKey, name), "ImagePath", image) || image.IsEmpty())
        return false;
    return InFolder(image, folder, SystemPaths());
}

void RemoveDriverService(Feedback& ui, const char* name) {
    // Does nothing on the 95 family, which has no service manager.
    if (!IsNtFamily())
        return;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return;
    SC_HANDLE service = OpenServiceA(manager, name, DELETE | SERVICE_STOP | SERVICE_QUERY_STATUS);
    if (service) {
        ui.Detail(Formatted("Stopping and removing the %s service", name));
        SERVICE_STATUS status;
        // The stop's result is not checked: a service that is already stopped fails here and is
        // still deleted. The status is then polled up to 100 times at 100 ms, 10 s in all, before
        // DeleteService.
        ControlService(service, SERVICE_CONTROL_STOP, &status);
        for (int i = 0; i < 100; ++i) {
            if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED)
                break;
            Sleep(100);
        }
        if (!DeleteService(service))
            ui.Detail(Formatted("The %s service could not be removed", name));
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
}

// --- shell

bool ProgramsFolder(CString& out) {
    // The NT family tries the all-users Programs folder first and falls back to the user's; the 95
    // family starts at index 1, the user's only. Each ID list is freed through the shell's
    // allocator, the one SHGetSpecialFolderLocation allocates with.
    const int folders[] = {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS};
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)))
        return false;
    bool found = false;
    for (int i = IsNtFamily() ? 0 : 1; i < 2 && !found; ++i) {
        LPITEMIDLIST list = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, folders[i], &list)))
            continue;
        char path[MAX_PATH];
        if (SHGetPathFromIDListA(list, path) && path[0]) {
            out = path;
            found = true;
        }
        allocator->Free(list);
    }
    allocator->Release();
    return found;
}

bool CreateShortcut(const char* link, const char* target, const char* workingFolder) {
    // COM is uninitialised only when this call initialised it; S_FALSE from a thread already
    // initialised also counts as success and is balanced the same way.
    bool initialised = SUCCEEDED(CoInitialize(nullptr));
    bool ok = false;
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        shellLink->SetPath(target);
        shellLink->SetWorkingDirectory(workingFolder);
        shellLink->SetIconLocation(target, 0);
        if (SUCCEEDED(
                shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            // IPersistFile::Save takes a wide path, so the link name is converted from the ANSI
            // code page; a conversion failure leaves ok false.
            if (MultiByteToWideChar(CP_ACP, 0, link, -1, wide, MAX_PATH))
                ok = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        shellLink->Release();
    }
    if (initialised)
        CoUninitialize();
    return ok;
}

// --- rights and restarting

bool MayChangeTheComputer() {
    // The 95 family has no accounts with rights, so every user may change the computer.
    if (!IsNtFamily())
        return true;
#ifdef WD_SETUP_TEST_SEAMS
    // Wine's user is always an administrator: the tests name another
    // account type (UserInfo's words: Admin, Power, User, Guest).
    char type[32];
    // A value shorter than 32 characters decides alone, and only Admin counts; an unset or longer
    // value falls through to the token check.
    DWORD length = GetEnvironmentVariableA("WD_SETUP_ACCOUNT_TYPE", type, sizeof type);
    if (length && length < sizeof type)
        return lstrcmpA(type, "Admin") == 0;
#endif
    HANDLE token;
    // A thread token, present while impersonating, takes precedence over the process token.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    bool admin = false;
    DWORD size = 0;
    // The first call only learns the size; a size of zero leaves groups null and the result false.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    TOKEN_GROUPS* groups = size ? static_cast<TOKEN_GROUPS*>(malloc(size)) : nullptr;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (groups && GetTokenInformation(token, TokenGroups, groups, size, &size) &&
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                 0, 0, 0, 0, &administrators)) {
        for (DWORD i = 0; i < groups->GroupCount && !admin; ++i) {
            const SID_AND_ATTRIBUTES& group = groups->Groups[i];
            // Membership counts only when the Administrators group is enabled and not deny-only,
            // so a token that lists the group for denial alone does not qualify.
            admin = EqualSid(group.Sid, administrators) && (group.Attributes & SE_GROUP_ENABLED) &&
                    !(group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY);
        }
        FreeSid(administrators);
    }
    free(groups);
    CloseHandle(token);
    return admin;
}

bool RestartWindows() {
    // The privilege's result is not checked; ExitWindowsEx reports whether the restart was
    // started.
    if (IsNtFamily())
        EnableShutdownPrivilege();
    return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
}

// --- PathRules' answers

bool SystemPaths::ShortPath(const char* path, CString& out) const {
    char buffer[MAX_PATH];
    // GetShortPathName needs an existing path, so a missing one fails, as does a short name that
    // does not fit MAX_PATH.
    DWORD length = GetShortPathNameA(path, buffer, sizeof buffer);
    if (!length || length >= sizeof buffer)
        return false;
    out = buffer;
    return true;
}

bool SystemPaths::SameText(const char* a, const char* b) const {
    // The :: reaches the free function rather than calling this member again.
    return ::SameText(a, b);
}
