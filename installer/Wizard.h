// The wizard setup and the uninstaller show when not silent: a frame with
// a white header band (title, subtitle, icon), the current page below it,
// and Back, Next and Cancel. Pages are child dialogs of the frame, made
// when it opens; only the current one is visible. Plain Windows 95
// controls only (comctl32 4.00: the progress bar).
#pragma once

#include <windows.h>

#include "framework/Dialog.h"
#include "framework/GdiObject.h"

class Wizard;

class WizardPage : public CDialog {
public:
    explicit WizardPage(UINT templateId) : CDialog(templateId) {}

    // Made as a hidden child of the frame.
    bool Create(Wizard* wizard, HWND frame);

    virtual CString Title() const = 0;
    virtual CString Subtitle() const = 0;
    // The page takes the whole frame above the buttons, header band and all.
    virtual bool CoversHeader() const { return false; }
    // Has become the current page: the frame's buttons are set for it.
    virtual void OnShow();
    // Next was pressed: false keeps the page.
    virtual bool OnNext() { return true; }
    virtual const char* NextText() const { return "&Next >"; }
    virtual bool MayGoBack() const { return false; }

protected:
    // Enter and Escape are the frame's business.
    void OnOK() override {}
    void OnCancel() override {}

    Wizard* wizard_ = nullptr;

private:
    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class Wizard : public CDialog {
public:
    // `title` is the caption and the message boxes' title.
    explicit Wizard(const char* title);

    void AddPage(WizardPage* page);
    // Runs the wizard: IDOK when its last page was left with Next, IDCANCEL
    // when cancelled.
    INT_PTR Run() { return DoModal(); }

    void SetButtons(bool back, bool next, bool cancel);
    void SetNextText(const char* text);
    void SetCancelText(const char* text);
    void SetHeader(const char* title, const char* subtitle);
    void Next();
    const char* Caption() const { return title_; }
    // The header's bold font, for pages that want one.
    HFONT BoldFont() const { return static_cast<HFONT>(bold_.Get()); }

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Show(int index);

    CString title_;
    WizardPage* pages_[8] = {};
    int count_ = 0;
    int page_ = -1;
    bool cancelAllowed_ = true;
    CGdiObject bold_;
};
