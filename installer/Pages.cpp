/*
 * The pages of setup's wizard and of its uninstaller: choosing components, choosing the folder,
 * running the work with progress, finishing, and confirming a removal. The components and folder
 * pages write into one SetupChoices they hold by reference, the simulator flag as its box is
 * clicked and the folder only when Next is accepted. The progress page runs its Task on a worker
 * thread the first time it is shown. Detail and Step become private window messages, so the list
 * and the bar change only on the page's own thread, and a done message moves it to its finished or
 * stopped state. The finish page reads a restart flag it holds by pointer each time it is shown,
 * and records the user's last choices in OnNext.
 */
#include "installer/Pages.h"

#include <commctrl.h>
#include <shlobj.h>

#include "installer/Product.h"
#include "installer/SetupResource.h"

namespace {

// Private messages from the worker thread to the progress page, numbered above WM_APP so they stay
// clear of system and control messages.
enum : UINT {
    kDetailMessage = WM_APP + 1, // lParam: the text (sent, so it lives until handled)
    kStepMessage,                // wParam done, lParam total
    kDoneMessage,
};

const char kUtilityDescription[] = "The utility, in the notification area from log-on, and "
                                   "NXLIB32, the library it reaches the adapter through.";
const char kSimulatorDescription[] = "A simulator for trying the utility without the hardware; "
                                     "its stand-in driver is not the adapter's protocol driver.";

// "420 KB", "35.2 MB", "71.4 GB" (whole numbers only: no floating point).
CString Amount(const char* label, uint64_t bytes) {
    const char* units[] = {"KB", "MB", "GB", "TB"};
    // Rounds up to tenths of a KB: 430000 bytes gives (4300000 + 1023) / 1024 = 4200 tenths, which
    // prints as 420 KB.
    uint64_t tenths = (bytes * 10 + 1023) / 1024;
    int unit = 0;
    // Each step rounds tenths of one unit up to tenths of the next: 37000000 bytes is 361329
    // tenths of a KB, then (361329 + 1023) / 1024 = 353, printed as 35.3 MB. Past TB the count
    // just grows.
    while (tenths >= 10240 && unit < 3) {
        tenths = (tenths + 1023) / 1024;
        ++unit;
    }
    CString text;
    // Whole KB, rounded up, so any nonzero size shows at least 1 KB and zero shows 0 KB.
    if (unit == 0)
        text.Format("%s%lu KB", label, static_cast<unsigned long>((tenths + 9) / 10));
    else
        text.Format("%s%lu.%lu %s", label, static_cast<unsigned long>(tenths / 10),
                    static_cast<unsigned long>(tenths % 10), units[unit]);
    return text;
}

uint64_t NeededBytes(const SetupChoices& choices) {
    // The simulator's bytes count only while it is chosen.
    return choices.utilityBytes + (choices.simulator ? choices.simulatorBytes : 0);
}

// Free bytes on the drive or share of `folder`; false when unknown.
bool FreeBytes(const char* folder, uint64_t& bytes) {
    CString root = folder;
    // A drive path becomes its root: "C:\Tools\X" gives "C:\". A bare "C:" is too short and falls
    // to the share branch, where it finds no backslash and returns false.
    if (root.GetLength() >= 3 && root.GetAt(1) == ':') {
        root = root.Left(3);
    } else {
        // \\server\share\ : up to the backslash after the share.
        int share = root.Find("\\", 2);
        // For "\\srv\share\dir" the search from index 2 finds the backslash after "srv", then the
        // one after "share", so the root is "\\srv\share\". With no backslash after the share, one
        // is appended.
        int end = share > 0 ? root.Find("\\", share + 1) : -1;
        if (share <= 0)
            return false;
        root = end > 0 ? root.Left(end + 1) : root + "\\";
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return false;
    // The first factor is widened before multiplying, so the product of three DWORDs does not wrap
    // at 32 bits.
    bytes = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters;
    return true;
}

// Reads a control's text; the buffer is trimmed to what GetWindowTextA actually copied, and an
// empty control gives an empty string.
CString ItemText(HWND dialog, int id) {
    CString text;
    HWND item = GetDlgItem(dialog, id);
    int length = GetWindowTextLengthA(item);
    if (length > 0) {
        char* buffer = text.GetBuffer(length + 1);
        int got = GetWindowTextA(item, buffer, length + 1);
        text.ReleaseBuffer(got > 0 ? got : 0);
    }
    return text;
}

// The last part of a path.
const char* LastPart(const char* path) {
    // "C:\Apps\Tool" gives "Tool"; a path with no backslash is returned whole, and one ending in a
    // backslash gives an empty string.
    const char* last = strrchr(path, '\\');
    return last ? last + 1 : path;
}

} // namespace

// --- parts to install

ComponentsPage::ComponentsPage(SetupChoices& choices)
    : WizardPage(IDD_COMPONENTS), choices_(choices) {}

CString ComponentsPage::Title() const {
    return "Choose Components";
}

CString ComponentsPage::Subtitle() const {
    return Formatted("Choose the parts of %s to install.", product::kName);
}

BOOL ComponentsPage::OnInitDialog() {
    HWND utility = GetDlgItem(IDC_COMP_UTILITY);
    ::SetWindowTextA(utility, product::kName);
    // The utility's line is bold, and it is checked and disabled so it cannot be left out.
    SendMessageA(utility, WM_SETFONT, reinterpret_cast<WPARAM>(wizard_->BoldFont()), FALSE);
    // The utility is always installed.
    CheckDlgButton(m_hWnd, IDC_COMP_UTILITY, BST_CHECKED);
    EnableWindow(utility, FALSE);
    // The stand-in is an NT kernel driver; the 95 family has no use for it.
    ShowWindow(GetDlgItem(IDC_COMP_DEMO), choices_.simulatorOffered ? SW_SHOW : SW_HIDE);
    // The box is set from the choice even when hidden; NeededBytes counts the simulator whenever
    // that choice is set.
    CheckDlgButton(m_hWnd, IDC_COMP_DEMO, choices_.simulator ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(m_hWnd, IDC_COMP_SPACE, Amount("Space required: ", NeededBytes(choices_)));
    return TRUE;
}

void ComponentsPage::Describe(int id) {
    // Mouse moves arrive constantly; remembering the last id keeps the text from being set again
    // each time. Any id but the utility's shows the simulator text.
    if (id == described_)
        return;
    described_ = id;
    SetDlgItemTextA(m_hWnd, IDC_COMP_DESC,
                    id == IDC_COMP_UTILITY ? kUtilityDescription : kSimulatorDescription);
}

bool ComponentsPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_COMP_DEMO && code == BN_CLICKED) {
        // The box is read back after the click and the space line is redone, so both follow the
        // choice at once.
        choices_.simulator = IsDlgButtonChecked(m_hWnd, IDC_COMP_DEMO) == BST_CHECKED;
        SetDlgItemTextA(m_hWnd, IDC_COMP_SPACE, Amount("Space required: ", NeededBytes(choices_)));
    }
    if ((id == IDC_COMP_DEMO || id == IDC_COMP_UTILITY) && code == BN_SETFOCUS)
        Describe(id);
    return WizardPage::OnCommand(id, code, control);
}

LRESULT ComponentsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The part under the pointer is described; the utility's box is
    // disabled, so the page looks for it itself.
    if (message == WM_SETCURSOR || message == WM_MOUSEMOVE) {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(m_hWnd, &point);
        // ChildWindowFromPoint also returns disabled and hidden children, which is how the
        // disabled utility box is found; the visibility check keeps a hidden simulator box from
        // being described.
        HWND child = ChildWindowFromPoint(m_hWnd, point);
        if (child == GetDlgItem(IDC_COMP_UTILITY))
            Describe(IDC_COMP_UTILITY);
        else if (child == GetDlgItem(IDC_COMP_DEMO) && IsWindowVisible(child))
            Describe(IDC_COMP_DEMO);
    }
    return WizardPage::WindowProc(message, wParam, lParam);
}

// --- the folder

FolderPage::FolderPage(SetupChoices& choices) : WizardPage(IDD_FOLDER), choices_(choices) {}

CString FolderPage::Title() const {
    return "Choose Install Location";
}

CString FolderPage::Subtitle() const {
    return Formatted("Choose the folder to install %s in.", product::kName);
}

BOOL FolderPage::OnInitDialog() {
    SetDlgItemTextA(
        m_hWnd, IDC_DIR_INTRO,
        Formatted("Setup will install %s in the folder below. To install it in another folder, "
                  "click Browse and choose one. Click Install to start the installation.",
                  product::kName));
    SendDlgItemMessageA(m_hWnd, IDC_DIR_EDIT, EM_LIMITTEXT, MAX_PATH - 32, 0);
    SetDlgItemTextA(m_hWnd, IDC_DIR_EDIT, choices_.folder);
    return TRUE;
}

void FolderPage::OnShow() {
    WizardPage::OnShow();
    // The space needed depends on the simulator choice from the components page, which may have
    // changed since this page was last shown.
    Update();
}

void FolderPage::Update() {
    CString folder = ItemText(m_hWnd, IDC_DIR_EDIT);
    SetDlgItemTextA(m_hWnd, IDC_DIR_SPACE_NEEDED,
                    Amount("Space required: ", NeededBytes(choices_)));
    uint64_t free = 0;
    // Free space is shown only for a full path whose drive or share can be read; otherwise the
    // line is blanked.
    SetDlgItemTextA(m_hWnd, IDC_DIR_SPACE_FREE,
                    IsFullPath(folder) && FreeBytes(folder, free)
                        ? Amount("Space available: ", free)
                        : CString());
    // Install is enabled only while the trimmed text is a full path, the same test OnNext applies.
    EnableWindow(wizard_->GetDlgItem(IDOK), IsFullPath(TrimFolder(folder)));
}

bool FolderPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_DIR_EDIT && code == EN_CHANGE) {
        Update();
        return true;
    }
    if (id == IDC_DIR_BROWSE && code == BN_CLICKED) {
        Browse();
        return true;
    }
    return WizardPage::OnCommand(id, code, control);
}

void FolderPage::Browse() {
    char chosen[MAX_PATH] = "";
    CString prompt = Formatted("Choose the folder to install %s in:", product::kName);
    BROWSEINFOA info = {};
    info.hwndOwner = wizard_->m_hWnd;
    info.pszDisplayName = chosen;
    info.lpszTitle = prompt;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // pszDisplayName receives only the display name; SHGetPathFromIDListA then overwrites the
    // buffer with the full path, and an empty result is refused.
    LPITEMIDLIST list = SHBrowseForFolderA(&info);
    if (!list)
        return;
    IMalloc* allocator = nullptr;
    bool ok = SHGetPathFromIDListA(list, chosen) && chosen[0];
    // The item list is freed with the shell's allocator whether or not the path was obtained.
    if (SUCCEEDED(SHGetMalloc(&allocator))) {
        allocator->Free(list);
        allocator->Release();
    }
    if (!ok)
        return;
    // The product's own folder inside the one chosen, unless it is that.
    CString folder = TrimFolder(chosen);
    const char* leaf = LastPart(choices_.defaultFolder);
    // Choosing "D:\Apps" with a default folder ending in "Tool" gives "D:\Apps\Tool"; a choice
    // whose last part already matches is kept as it is.
    if (!SameText(LastPart(folder), leaf))
        folder = JoinPath(folder, leaf);
    SetDlgItemTextA(m_hWnd, IDC_DIR_EDIT, folder);
}

bool FolderPage::OnNext() {
    CString folder = TrimFolder(ItemText(m_hWnd, IDC_DIR_EDIT));
    // Returning false keeps the wizard on this page; choices_.folder changes only when the text is
    // a full path.
    if (!IsFullPath(folder))
        return false;
    choices_.folder = folder;
    return true;
}

// --- progress

ProgressPage::ProgressPage(bool uninstalling, Task& task)
    : WizardPage(IDD_PROGRESS), uninstalling_(uninstalling), task_(task) {}

CString ProgressPage::Title() const {
    // phase_ changes only when the done message arrives, and the header is set again then.
    switch (phase_) {
    case Phase::kDone:
        return uninstalling_ ? "Uninstallation Complete" : "Installation Complete";
    case Phase::kStopped:
        return uninstalling_ ? "Uninstallation Stopped" : "Installation Stopped";
    default:
        return uninstalling_ ? "Uninstalling" : "Installing";
    }
}

CString ProgressPage::Subtitle() const {
    switch (phase_) {
    case Phase::kDone:
        return uninstalling_ ? Formatted("%s was removed from this computer.", product::kName)
                             : CString("Setup has finished.");
    case Phase::kStopped:
        return uninstalling_ ? "The removal did not finish." : "Setup did not finish.";
    default:
        return Formatted(uninstalling_ ? "Please wait while %s is removed."
                                       : "Please wait while %s is installed.",
                         product::kName);
    }
}

BOOL ProgressPage::OnInitDialog() {
    // 0 to 100, the range of the percentage the step message computes.
    SendDlgItemMessageA(m_hWnd, IDC_PROG_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    return TRUE;
}

void ProgressPage::OnShow() {
    // All buttons stay off while the work runs; the done message turns the right ones back on.
    wizard_->SetButtons(false, false, false);
    wizard_->SetNextText(NextText());
    // Only the first showing starts the work, so coming back to the page cannot start a second
    // run.
    if (phase_ != Phase::kWaiting)
        return;
    phase_ = Phase::kWorking;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &ProgressPage::Work, this, 0, &id);
    if (thread) {
        // The handle is not needed: the thread reports back through messages to this page, which
        // must stay alive until the done message.
        CloseHandle(thread);
    } else {
        // A thread that cannot start ends in the stopped state by the same done message as a
        // failed run.
        succeeded_ = false;
        PostMessageA(m_hWnd, kDoneMessage, 0, 0);
    }
}

DWORD WINAPI ProgressPage::Work(LPVOID self) {
    ProgressPage* page = static_cast<ProgressPage*>(self);
    // succeeded_ is written before the done message is posted, so the page's thread reads the
    // final value when it handles it.
    page->succeeded_ = page->task_.Run(*page);
    PostMessageA(page->m_hWnd, kDoneMessage, 0, 0);
    return 0;
}

void ProgressPage::Detail(const char* text) {
    // Sent, not posted: the worker waits until the text is shown and listed, so the caller may
    // reuse its buffer afterwards.
    SendMessageA(m_hWnd, kDetailMessage, 0, reinterpret_cast<LPARAM>(text));
}

void ProgressPage::Step(int done, int total) {
    // Posted: the worker does not wait, and both numbers travel in the message itself.
    PostMessageA(m_hWnd, kStepMessage, static_cast<WPARAM>(done), total);
}

int ProgressPage::Ask(const char* text, UINT type, int) {
    // The third argument is ignored; the answer is the button MessageBoxA returns, owned by the
    // wizard window.
    return MessageBoxA(wizard_->m_hWnd, text, wizard_->Caption(), type);
}

LRESULT ProgressPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kDetailMessage: {
        const char* text = reinterpret_cast<const char*>(lParam);
        SetDlgItemTextA(m_hWnd, IDC_PROG_STATUS, text);
        HWND list = GetDlgItem(IDC_PROG_DETAILS);
        // The status line shows only the latest text, while the list keeps every line and scrolls
        // to the new one.
        LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, lParam);
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        // Wide enough to scroll to the end of the longest line.
        HDC dc = GetDC(list);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        // The extent only grows, with 8 pixels to spare past the widest line measured in the
        // list's own font.
        if (size.cx + 8 > widest_) {
            widest_ = size.cx + 8;
            SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
        }
        return 0;
    }
    case kStepMessage:
        // A zero total is skipped rather than divided by; done 3 of total 8 gives MulDiv(3, 100,
        // 8) = 38 percent.
        if (lParam > 0)
            SendDlgItemMessageA(m_hWnd, IDC_PROG_BAR, PBM_SETPOS,
                                static_cast<WPARAM>(MulDiv(static_cast<int>(wParam), 100,
                                                           static_cast<int>(lParam))),
                                0);
        return 0;
    case kDoneMessage:
        phase_ = succeeded_ ? Phase::kDone : Phase::kStopped;
        SetDlgItemTextA(m_hWnd, IDC_PROG_STATUS, succeeded_ ? "Completed" : "Stopped");
        if (succeeded_)
            SendDlgItemMessageA(m_hWnd, IDC_PROG_BAR, PBM_SETPOS, 100, 0);
        wizard_->SetHeader(Title(), Subtitle());
        if (succeeded_) {
            // On success only Next is on, to go to the finish page.
            wizard_->SetButtons(false, true, false);
        } else {
            // Nothing to go on to: Cancel closes the wizard.
            wizard_->SetButtons(false, false, true);
            wizard_->SetCancelText("&Close");
        }
        return 0;
    default:
        return WizardPage::WindowProc(message, wParam, lParam);
    }
}

// --- finish

FinishPage::FinishPage(const bool& restart) : WizardPage(IDD_FINISH), restart_(&restart) {}

CString FinishPage::Title() const {
    return Formatted("Completing the %s Setup", product::kName);
}

BOOL FinishPage::OnInitDialog() {
    LOGFONTA font;
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (dialogFont && GetObjectA(dialogFont, sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        // Bold and half again as tall: a height of -11 becomes -33 / 2 = -16. If the dialog font
        // cannot be read, the title keeps its default font.
        font.lfHeight = font.lfHeight * 3 / 2;
        titleFont_.Reset(CreateFontIndirectA(&font));
        SendDlgItemMessageA(m_hWnd, IDC_FIN_TITLE, WM_SETFONT,
                            reinterpret_cast<WPARAM>(titleFont_.Get()), FALSE);
    }
    SetDlgItemTextA(m_hWnd, IDC_FIN_TITLE, Title());
    SetDlgItemTextA(m_hWnd, IDC_FIN_RUN, "&Start the utility now");
    return TRUE;
}

void FinishPage::OnShow() {
    wizard_->SetButtons(false, true, false);
    wizard_->SetNextText(NextText());
    // Read at show time, since the install run sets the flag after this page is built; a null
    // pointer counts as no restart.
    bool restart = restart_ && *restart_;
    CString text;
    if (restart)
        text.Format("%s is installed, but some of its files are in use: they are replaced when "
                    "Windows restarts.\n\nRestart Windows now?",
                    product::kName);
    else
        text.Format("%s is installed on this computer.\n\nClick Finish to close Setup.",
                    product::kName);
    SetDlgItemTextA(m_hWnd, IDC_FIN_TEXT, text);
    // Either the run box or the two restart buttons are shown, never both; each showing checks the
    // run box and selects restart now.
    ShowWindow(GetDlgItem(IDC_FIN_RUN), restart ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(IDC_FIN_RESTART_NOW), restart ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(IDC_FIN_RESTART_LATER), restart ? SW_SHOW : SW_HIDE);
    CheckDlgButton(m_hWnd, IDC_FIN_RUN, BST_CHECKED);
    CheckRadioButton(m_hWnd, IDC_FIN_RESTART_NOW, IDC_FIN_RESTART_LATER, IDC_FIN_RESTART_NOW);
}

bool FinishPage::OnNext() {
    bool restart = restart_ && *restart_;
    // At most one of the two results can be true, chosen by whether a restart was needed.
    startUtility_ = !restart && IsDlgButtonChecked(m_hWnd, IDC_FIN_RUN) == BST_CHECKED;
    restartNow_ = restart && IsDlgButtonChecked(m_hWnd, IDC_FIN_RESTART_NOW) == BST_CHECKED;
    return true;
}

LRESULT FinishPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The whole page and its controls draw on the window colour; the brush returned is a
        // system brush.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_PAINT: {
        // The panel on the left, with the product's icon.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        // The panel is 108 dialog units wide, in pixels after MapDialogRect, and runs the full
        // client height.
        RECT panel = {0, 0, 108, 0};
        MapDialogRect(m_hWnd, &panel);
        RECT client;
        GetClientRect(m_hWnd, &client);
        panel.bottom = client.bottom;
        FillRect(dc, &panel, GetSysColorBrush(COLOR_HIGHLIGHT));
        HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_SETUP));
        // The icon is centred across the panel and placed a quarter of the panel's width down from
        // the top.
        DrawIcon(dc, (panel.right - GetSystemMetrics(SM_CXICON)) / 2, panel.right / 4, icon);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    default:
        return WizardPage::WindowProc(message, wParam, lParam);
    }
}

// --- the uninstaller's confirmation

ConfirmPage::ConfirmPage(const char* folder) : WizardPage(IDD_CONFIRM), folder_(folder) {}

CString ConfirmPage::Title() const {
    return Formatted("Uninstall %s", product::kName);
}

CString ConfirmPage::Subtitle() const {
    return Formatted("Remove %s from this computer.", product::kName);
}

BOOL ConfirmPage::OnInitDialog() {
    SetDlgItemTextA(m_hWnd, IDC_CONF_INTRO,
                    Formatted("%s will be removed from the folder below. Click Uninstall to "
                              "start the removal.",
                              product::kName));
    // The folder to be removed is shown as given, for the user to confirm before Uninstall is
    // clicked.
    SetDlgItemTextA(m_hWnd, IDC_CONF_FOLDER, folder_);
    return TRUE;
}
