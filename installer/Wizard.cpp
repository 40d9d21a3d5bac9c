/*
 * Hosts the wizard frame and its pages. Pages registered with AddPage are made as child dialogs in
 * OnInitDialog, each placed either in the page area or over the header band, and then the first
 * page is shown. Show swaps the visible page, hides or shows the header controls, sets the header
 * text, lets the page set the buttons through OnShow, and moves the focus. Next and Back step
 * through pages_ by index, and Next on the last page ends the dialog with IDOK. WindowProc paints
 * the white header band behind whichever page is current.
 */
#include "installer/Wizard.h"

#include "framework/WinApp.h"
#include "installer/Product.h"
#include "installer/SetupResource.h"

namespace {

// Hidden and shown together when a page covers the header; the separator line is among them, but
// it does not get the white background that WindowProc gives the other three.
const int kHeaderControls[] = {IDC_HEADER_TITLE, IDC_HEADER_TEXT, IDC_HEADER_ICON, IDC_HEADER_LINE};

// GetWindowRect gives screen coordinates, and MapWindowPoints with a null source converts both
// corners (a RECT is two POINTs) into the parent's client coordinates.
RECT ChildRect(HWND parent, int id) {
    RECT rect = {};
    HWND child = GetDlgItem(parent, id);
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

// wizard_ is set before CreateDialogParamA because WM_INITDIALOG arrives during that call; `this`
// travels as the lParam so that PageProc can find the object.
bool WizardPage::Create(Wizard* wizard, HWND frame) {
    wizard_ = wizard;
    return CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(TemplateId()), frame,
                              &WizardPage::PageProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

// Cancel's label is reset because an earlier page may have renamed it.
void WizardPage::OnShow() {
    wizard_->SetButtons(MayGoBack(), true, true);
    wizard_->SetNextText(NextText());
    wizard_->SetCancelText("Cancel");
}

// On WM_INITDIALOG the object is the pointer Create passed; after that it is read back from the
// window's DWLP_USER slot.
INT_PTR CALLBACK WizardPage::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* self = message == WM_INITDIALOG
                        ? reinterpret_cast<CDialog*>(lParam)
                        : reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    return Dispatch(self, window, message, wParam, lParam);
}

Wizard::Wizard(const char* title) : CDialog(IDD_WIZARD), title_(title) {}

// Holds at most 8 pages (the size of pages_), and later ones are dropped. Pages must be added
// before Run, since they are made only in OnInitDialog.
void Wizard::AddPage(WizardPage* page) {
    if (count_ < static_cast<int>(sizeof pages_ / sizeof *pages_))
        pages_[count_++] = page;
}

BOOL Wizard::OnInitDialog() {
    SetWindowText(title_);
    HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_SETUP));
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SetDlgItemTextA(m_hWnd, IDC_BRANDING, WD_COMPANY_NAME " " WD_VERSION_TEXT);

    // The bold font is a copy of the dialog's own font with the weight raised. bold_ keeps it
    // alive for as long as the title control uses it.
    LOGFONTA font;
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (dialogFont && GetObjectA(dialogFont, sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        bold_.Reset(CreateFontIndirectA(&font));
        SendDlgItemMessageA(m_hWnd, IDC_HEADER_TITLE, WM_SETFONT,
                            reinterpret_cast<WPARAM>(bold_.Get()), FALSE);
    }

    // A page that covers the header gets the full client width and reaches down to the top of the
    // bottom line. Other pages fill IDC_PAGE_AREA. FALSE skips the repaint, since the pages are
    // still hidden.
    RECT area = ChildRect(m_hWnd, IDC_PAGE_AREA);
    RECT client;
    GetClientRect(m_hWnd, &client);
    RECT line = ChildRect(m_hWnd, IDC_BOTTOM_LINE);
    for (int i = 0; i < count_; ++i) {
        WizardPage* page = pages_[i];
        if (!page->Create(this, m_hWnd))
            continue;
        if (page->CoversHeader())
            MoveWindow(page->m_hWnd, 0, 0, client.right, line.top, FALSE);
        else
            MoveWindow(page->m_hWnd, area.left, area.top, area.right - area.left,
                       area.bottom - area.top, FALSE);
    }
    // With no pages, Show(0) does nothing and page_ stays -1, so Next and Back do nothing either.
    Show(0);
    return TRUE;
}

// Any index outside the added pages is ignored. The header and OnShow run before the page becomes
// visible, and page_ is updated before InvalidateRect so that the erase paints the band for the
// new page.
void Wizard::Show(int index) {
    if (index < 0 || index >= count_)
        return;
    if (page_ >= 0)
        ShowWindow(pages_[page_]->m_hWnd, SW_HIDE);
    page_ = index;
    WizardPage* page = pages_[index];
    for (int id : kHeaderControls)
        ShowWindow(GetDlgItem(id), page->CoversHeader() ? SW_HIDE : SW_SHOW);
    SetHeader(page->Title(), page->Subtitle());
    page->OnShow();
    ShowWindow(page->m_hWnd, SW_SHOW);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    // The first control of the page that takes the focus, else Next.
    HWND focus = GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
    if (!focus || !IsWindowEnabled(focus) || !IsWindowVisible(focus))
        focus = GetDlgItem(IDOK);
    // The TRUE lParam makes wParam a window handle rather than a direction.
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
}

// cancelAllowed_ mirrors the Cancel button so that OnCancel refuses to end the dialog while Cancel
// is disabled; the close box is grayed along with it.
void Wizard::SetButtons(bool back, bool next, bool cancel) {
    EnableWindow(GetDlgItem(IDC_BACK), back);
    EnableWindow(GetDlgItem(IDOK), next);
    EnableWindow(GetDlgItem(IDCANCEL), cancel);
    cancelAllowed_ = cancel;
    EnableMenuItem(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (cancel ? MF_ENABLED : MF_GRAYED));
}

void Wizard::SetNextText(const char* text) {
    SetDlgItemTextA(m_hWnd, IDOK, text);
}

void Wizard::SetCancelText(const char* text) {
    SetDlgItemTextA(m_hWnd, IDCANCEL, text);
}

void Wizard::SetHeader(const char* title, const char* subtitle) {
    SetDlgItemTextA(m_hWnd, IDC_HEADER_TITLE, title);
    SetDlgItemTextA(m_hWnd, IDC_HEADER_TEXT, subtitle);
}

// Next does nothing when there is no page or the button is disabled, or when the page's OnNext
// refuses. For example, with 3 pages, Next on page_ 2 ends the dialog with IDOK.
void Wizard::Next() {
    if (page_ < 0 || !IsWindowEnabled(GetDlgItem(IDOK)) || !pages_[page_]->OnNext())
        return;
    if (page_ + 1 >= count_)
        EndDialog(IDOK);
    else
        Show(page_ + 1);
}

bool Wizard::OnCommand(WORD id, WORD code, HWND control) {
    // Back is decided by the page's MayGoBack, not by the button's state.
    if (id == IDC_BACK) {
        if (page_ > 0 && pages_[page_]->MayGoBack())
            Show(page_ - 1);
        return true;
    }
    // Returning true keeps IDOK from reaching the base class.
    if (id == IDOK) {
        Next();
        return true;
    }
    return CDialog::OnCommand(id, code, control);
}

void Wizard::OnCancel() {
    if (cancelAllowed_)
        EndDialog(IDCANCEL);
}

LRESULT Wizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The three header statics get the window colour, so they match the band drawn below.
    if (message == WM_CTLCOLORSTATIC) {
        HWND control = reinterpret_cast<HWND>(lParam);
        int id = GetDlgCtrlID(control);
        if (id == IDC_HEADER_TITLE || id == IDC_HEADER_TEXT || id == IDC_HEADER_ICON) {
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
    }
    // The whole client area gets the button face, then the band from the top down to the header
    // line gets the window colour. TRUE tells Windows the background is erased.
    if (message == WM_ERASEBKGND) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(m_hWnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        if (page_ >= 0 && !pages_[page_]->CoversHeader()) {
            RECT band = client;
            band.bottom = ChildRect(m_hWnd, IDC_HEADER_LINE).top;
            FillRect(dc, &band, GetSysColorBrush(COLOR_WINDOW));
        }
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
