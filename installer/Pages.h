// The wizard's pages: for setup the parts to install, the folder, the
// progress and the finish; for the uninstaller a confirmation and the
// progress.
#pragma once

#include <stdint.h>

#include "installer/System.h"
#include "installer/Wizard.h"

// What the user chooses in setup's wizard (filled in beforehand with the
// command line's and the earlier installation's).
struct SetupChoices {
    bool simulatorOffered = false; // the NT family only
    bool simulator = false;
    CString folder;
    CString defaultFolder;
    uint64_t utilityBytes = 0;   // the utility, NXLIB32 and the uninstaller
    uint64_t simulatorBytes = 0; // the stand-in driver and nxsim
};

class ComponentsPage : public WizardPage {
public:
    explicit ComponentsPage(SetupChoices& choices);
    CString Title() const override;
    CString Subtitle() const override;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Describe(int id);
    SetupChoices& choices_;
    int described_ = 0;
};

class FolderPage : public WizardPage {
public:
    explicit FolderPage(SetupChoices& choices);
    CString Title() const override;
    CString Subtitle() const override;
    void OnShow() override;
    bool OnNext() override;
    const char* NextText() const override { return "&Install"; }
    bool MayGoBack() const override { return true; }

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(WORD id, WORD code, HWND control) override;

private:
    void Browse();
    void Update();
    SetupChoices& choices_;
};

// The work a progress page runs on a thread of its own.
class Task {
public:
    virtual ~Task() = default;
    // True when it completed.
    virtual bool Run(Feedback& feedback) = 0;
};

class ProgressPage : public WizardPage, public Feedback {
public:
    ProgressPage(bool uninstalling, Task& task);
    CString Title() const override;
    CString Subtitle() const override;
    void OnShow() override;
    const char* NextText() const override { return uninstalling_ ? "&Close" : "&Next >"; }

    void Detail(const char* text) override;
    void Step(int done, int total) override;
    int Ask(const char* text, UINT type, int silentAnswer) override;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static DWORD WINAPI Work(LPVOID self);
    enum class Phase { kWaiting, kWorking, kDone, kStopped };
    bool uninstalling_;
    Task& task_;
    Phase phase_ = Phase::kWaiting;
    bool succeeded_ = false;
    int widest_ = 0;
};

class FinishPage : public WizardPage {
public:
    explicit FinishPage(const bool& restart);
    CString Title() const override;
    CString Subtitle() const override { return CString(); }
    bool CoversHeader() const override { return true; }
    void OnShow() override;
    bool OnNext() override;
    const char* NextText() const override { return "&Finish"; }

    bool StartUtility() const { return startUtility_; }
    bool RestartNow() const { return restartNow_; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    const bool* restart_ = nullptr;
    bool startUtility_ = false;
    bool restartNow_ = false;
    CGdiObject titleFont_;
};

class ConfirmPage : public WizardPage {
public:
    explicit ConfirmPage(const char* folder);
    CString Title() const override;
    CString Subtitle() const override;
    const char* NextText() const override { return "&Uninstall"; }

protected:
    BOOL OnInitDialog() override;

private:
    CString folder_;
};
