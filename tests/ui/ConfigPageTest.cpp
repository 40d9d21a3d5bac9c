// The Configuration page and its hex key edits against the simulated
// adapter's profile store: loading with placeholders, the enabling rules,
// key typing and pasting, key sizes, the network list, validation with its
// exact message, and apply through the strategy of each Windows family.
#include "tests/ui/PageTestSupport.h"

#include <string.h>

#include "config/KeyProtection.h"
#include "platform/Platform.h"

namespace {

// Twenty-six hex digits at four bits each make 104 bits, which fills the 26-character limit of the
// second key size (list index 1).
const char kKey104[] = "0123456789ABCDEF0123456789";
const char kCaption[] = "Network Configuration Settings(Security)";
// Every validation message starts with this intro. The lines for each fault follow in a fixed
// order, so the tests compare whole strings, tabs and spaces included.
const char kIntro[] = "Correct the following error(s) in this page:\n\n";
const char kNoDefaultKeyLine[] = "Default Encryption Key:\tDefault Encryption Key not selected. "
                                 "Select a default encryption key.\n";
// Unlike the other lines, this one has no trailing newline, so an expected message that ends with
// it is just kIntro followed by this line.
const char kNotSetLine[] = "Shared Keys: \t\tShared keys are not set. Enter at least one shared "
                           "key to enable security.";

// These three arrays run in parallel by slot: index i holds the edit, size list and default-key
// radio of Key i+1.
const int kSharedEdits[4] = {IDC_CFG_SHARED_KEY1, IDC_CFG_SHARED_KEY2, IDC_CFG_SHARED_KEY3,
                             IDC_CFG_SHARED_KEY4};
const int kSharedSizes[4] = {IDC_CFG_SHARED_SIZE1, IDC_CFG_SHARED_SIZE2, IDC_CFG_SHARED_SIZE3,
                             IDC_CFG_SHARED_SIZE4};
const int kSharedRadios[4] = {IDC_CFG_DEFAULT_KEY1, IDC_CFG_DEFAULT_KEY2, IDC_CFG_DEFAULT_KEY3,
                              IDC_CFG_DEFAULT_KEY4};

// This is the registry path of the first stored configuration. It hangs under either the XP class
// instance key or the NT 4.0 Parameters key, whichever is passed.
std::string Cfg0(const std::string& adapterKeyPath) {
    return adapterKeyPath + "\\CustomParams\\Configurations\\Cfg0";
}

bool Enabled(HWND page, int id) {
    return ::IsWindowEnabled(::GetDlgItem(page, id)) != FALSE;
}

// Returns CB_ERR (-1) when the list has no selection, which is how the tests detect a key with no
// usable size.
int ListSelection(HWND page, int id) {
    return static_cast<int>(::SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0));
}

// Whether the sheet counts a page as changed: it enables Apply (hidden here).
bool Modified(const UtilitySheet& s) {
    // The mark is cleared again when every control returns to its stored value, so Modified tests
    // a comparison with the store, not a count of clicks.
    return ::IsWindowEnabled(::GetDlgItem(s.Window(), IDC_SHEET_APPLY)) != FALSE;
}

// The byte count is bits / 8, so a 40-bit key deciphers 5 bytes and shows as 10 hex digits.
std::string Decipher(const std::string& cipher, int bits) {
    CString plain;
    DecryptKeyText(cipher.c_str(), plain, bits / 8);
    return plain.c_str();
}

// Puts text on the clipboard, as a user's copy would; `owner` owns it (a
// clipboard emptied without an owner takes no data).
bool SetClipboardText(HWND owner, const char* text) {
    // Without the clipboard open nothing can be placed, so the caller's ASSERT fails instead of
    // pasting stale text.
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    // The size includes the terminating NUL: "0a1b" needs 5 bytes, as CF_TEXT expects.
    size_t size = strlen(text) + 1;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    bool ok = false;
    if (memory) {
        memcpy(::GlobalLock(memory), text, size);
        ::GlobalUnlock(memory);
        // On success the clipboard owns the memory. Only on failure is it still this function's to
        // free.
        ok = ::SetClipboardData(CF_TEXT, memory) != nullptr;
        if (!ok)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return ok;
}

// Counts the hex key edit's caret notices at its parent.
class CaretNoticeSpy : public CWnd {
public:
    // Counts only WM_HEXKEY_CARET messages whose wParam and lParam are both zero; anything else
    // passes through uncounted.
    int notices = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HEXKEY_CARET && wParam == 0 && lParam == 0)
            ++notices;
        // Every message, counted or not, goes on to the page's own handling, so the spy does not
        // change how the page behaves.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ConfigPageTest : public PageTest {
protected:
    // Writes `profile` as the selected configuration and opens the adapter,
    // which loads it.
    void Load(const StoredProfile& profile) {
        // The profile must be in the store before OpenAdapter, because opening is what loads it. A
        // failed ASSERT here leaves only this helper.
        ASSERT_TRUE(WriteStoredProfile(SimClassInstanceKeyPath(), profile));
        OpenAdapter();
        // A non-null selected configuration shows the load picked a profile for the page to show.
        ASSERT_NE(nullptr, FindConfiguration(nullptr));
    }
    // A profile with security on and Key 1 a stored 128-bit key.
    StoredProfile SecuredProfile() {
        StoredProfile p;
        p.enableSecurity = 1;
        p.defaultKey = 1;
        // A length of 104 with no key text selects the 128-bit size entry (index 1). Tests that
        // need a stored key add its cipher afterwards through StoreKey.
        p.sharedKeyLength[0] = 104;
        return p;
    }
    // Stores a key enciphered under this installation's identifier (the
    // store must have loaded the adapter key first).
    static void StoreKey(int slot, const char* plain, int bits) {
        // Writes into the in-memory selected record, not the registry, so it must run after Load
        // and before the sheet reads the record. Slots 0 to 3 are shared keys; slot 4 is the
        // unique key.
        CConfigRecord* selected = FindConfiguration(nullptr);
        ASSERT_NE(nullptr, selected);
        CString cipher = EncryptKeyText(plain, bits);
        // An empty result means enciphering failed. Asserting here keeps an empty key from being
        // stored as though it were valid.
        ASSERT_FALSE(cipher.IsEmpty());
        if (slot == 4) {
            selected->uniqueKey = cipher;
            selected->uniqueKeyLength = bits;
        } else {
            selected->sharedKey[slot] = cipher;
            selected->sharedKeyLength[slot] = bits;
        }
    }
    // Opens the sheet on the Configuration page.
    void RunOnConfig(UtilitySheet& s, const std::function<void(HWND)>& steps) {
        // The steps run inside Run, while the sheet's windows exist. Page index 1 is the
        // Configuration page.
        s.Run([&] {
            s.Select(1);
            HWND page = s.config.m_hWnd;
            ASSERT_NE(nullptr, page);
            // The page must be the current one, because only the current page is validated when
            // the user leaves it or presses OK.
            ASSERT_EQ(page, s.CurrentPage());
            steps(page);
        });
    }
};

// The class key the running strategy reads adapters from: tells the
// 2000/XP strategy from the NT 4.0 one (the product has no type
// information to ask).
std::string StrategyClassKey() {
    // Which strategy is running follows from RUN_AS. Comparing its class key against the two
    // constants below tells the families apart.
    CPlatform* strategy = GetAdapterAccess().Strategy();
    CString key;
    // An empty string stands for no strategy or a failed query, so the ASSERT_EQ that follows
    // fails with both values shown.
    if (!strategy || !strategy->GetAdapterClassKey(key))
        return "";
    return key.c_str();
}

const char kNt5ClassKey[] =
    "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
const char kNt4ClassKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards";

} // namespace

// Each key slot is set up for one load rule: Key 1 a valid 104-bit cipher, Key 2 text that will
// not decipher, Key 3 a valid cipher given a length no size matches.
TEST_F(ConfigPageTest, LoadsTheSelectedProfileWithPlaceholdersOnlyForUsableKeys) {
    RUN_AS("winxp");
    StoredProfile p = SecuredProfile();
    p.connectionType = 0;
    p.powerManagement = 2;
    p.enableTurbo = 1;
    p.sharedKey[1] = "NOT A CIPHER";
    p.sharedKeyLength[2] = 64; // no such size
    Load(p);
    // The keys are stored after Load, since they are enciphered under this installation's
    // identifier, which needs the adapter key loaded.
    StoreKey(0, kKey104, 104);
    StoreKey(2, "0123456789", 40);
    // StoreKey set Key 3's length to 40, so the damaged 64 is put back afterwards, leaving a
    // decipherable key with no size.
    FindConfiguration(nullptr)->sharedKeyLength[2] = 64;
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // With connectionType 0 the profile loads as ad hoc. "LabNet" is the network name
        // StoredProfile carries when none is set.
        EXPECT_EQ("LabNet", ControlText(page, IDC_CFG_NETWORK_NAME));
        EXPECT_TRUE(IsChecked(page, IDC_CFG_ADHOC));
        EXPECT_FALSE(IsChecked(page, IDC_CFG_INFRASTRUCTURE));
        EXPECT_TRUE(IsChecked(page, IDC_CFG_TURBO));
        EXPECT_TRUE(IsChecked(page, IDC_CFG_SECURITY));
        EXPECT_EQ(2, ListSelection(page, IDC_CFG_POWER_SAVING));
        EXPECT_TRUE(IsChecked(page, IDC_CFG_DEFAULT_KEY1));

        // A stored key never shows as plain text. Instead the edit holds one 'H' per digit of its
        // size, 26 for 104 bits, behind a '*' password character.
        EXPECT_EQ(std::string(26, 'H'), ControlText(page, IDC_CFG_SHARED_KEY1));
        EXPECT_EQ(26, ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY1, EM_GETLIMITTEXT, 0, 0));
        EXPECT_EQ('*', ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY1, EM_GETPASSWORDCHAR, 0, 0));
        EXPECT_EQ(1, ListSelection(page, IDC_CFG_SHARED_SIZE1));
        EXPECT_EQ("", ControlText(page, IDC_CFG_SHARED_KEY2)); // not decipherable: dropped
        EXPECT_EQ("", ControlText(page, IDC_CFG_SHARED_KEY3)); // no size: dropped
        EXPECT_EQ(-1, ListSelection(page, IDC_CFG_SHARED_SIZE3));
        // The dropped keys lose their cipher text as well as their display, so a later apply has
        // nothing of theirs to write back.
        EXPECT_TRUE(s.config.State().cipherText[1].IsEmpty());
        EXPECT_TRUE(s.config.State().cipherText[2].IsEmpty());
        // Three key sizes are offered; elsewhere in this file their limits show as 10, 26 and 32
        // digits.
        EXPECT_EQ(3, ::SendDlgItemMessageA(page, IDC_CFG_SHARED_SIZE4, CB_GETCOUNT, 0, 0));
        EXPECT_FALSE(Modified(s)); // loading is no change

        // Ad hoc: the unique key is off; loading leaves power saving on.
        EXPECT_TRUE(Enabled(page, IDC_CFG_POWER_SAVING));
        EXPECT_FALSE(Enabled(page, IDC_CFG_UNIQUE_KEY));
        EXPECT_FALSE(Enabled(page, IDC_CFG_UNIQUE_SIZE));
        EXPECT_FALSE(Enabled(page, IDC_CFG_DEFAULT_UNIQUE));
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(Enabled(page, kSharedEdits[i]));
            EXPECT_TRUE(Enabled(page, kSharedSizes[i]));
            EXPECT_TRUE(Enabled(page, kSharedRadios[i]));
        }
        // The unique key's controls are there but hidden.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, IDC_CFG_UNIQUE_KEY)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page, IDC_CFG_DEFAULT_UNIQUE)));
    });
}

// StoredProfile's default connection type loads as infrastructure, which is why the unique key
// starts enabled here.
TEST_F(ConfigPageTest, ModeAndSecurityClicksFollowTheEnablingRules) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        EXPECT_TRUE(Enabled(page, IDC_CFG_UNIQUE_KEY));
        Click(page, IDC_CFG_ADHOC);
        EXPECT_FALSE(Enabled(page, IDC_CFG_POWER_SAVING));
        EXPECT_FALSE(Enabled(page, IDC_CFG_UNIQUE_KEY));
        EXPECT_FALSE(Enabled(page, IDC_CFG_UNIQUE_SIZE));
        EXPECT_FALSE(Enabled(page, IDC_CFG_DEFAULT_UNIQUE));
        EXPECT_TRUE(Enabled(page, IDC_CFG_SHARED_KEY1));
        EXPECT_TRUE(Modified(s));
        Click(page, IDC_CFG_INFRASTRUCTURE);
        EXPECT_TRUE(Enabled(page, IDC_CFG_POWER_SAVING));
        EXPECT_TRUE(Enabled(page, IDC_CFG_UNIQUE_KEY));
        // Clicking back to infrastructure matches the stored profile again, so the modified mark
        // clears instead of staying set after any click.
        EXPECT_FALSE(Modified(s)); // back to what is stored

        // Security off disables all twelve shared-key controls and the unique key. Turning it back
        // on re-enables them and, matching the store, clears the mark.
        Click(page, IDC_CFG_SECURITY); // off
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(Enabled(page, kSharedEdits[i]));
            EXPECT_FALSE(Enabled(page, kSharedSizes[i]));
            EXPECT_FALSE(Enabled(page, kSharedRadios[i]));
        }
        EXPECT_FALSE(Enabled(page, IDC_CFG_UNIQUE_KEY));
        EXPECT_TRUE(Modified(s));
        Click(page, IDC_CFG_SECURITY); // on again
        EXPECT_TRUE(Enabled(page, IDC_CFG_SHARED_KEY4));
        EXPECT_FALSE(Modified(s));
    });
}

// Each pair of actions changes one setting and then restores it. The mark must rise after the
// first and fall after the second.
TEST_F(ConfigPageTest, ModifiedMarkFollowsEveryAction) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    StoreKey(0, kKey104, 104);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        EXPECT_FALSE(Modified(s));
        Click(page, IDC_CFG_TURBO);
        EXPECT_TRUE(Modified(s));
        Click(page, IDC_CFG_TURBO);
        EXPECT_FALSE(Modified(s));
        ChooseListItem(page, IDC_CFG_POWER_SAVING, 0);
        EXPECT_TRUE(Modified(s));
        ChooseListItem(page, IDC_CFG_POWER_SAVING, 1);
        EXPECT_FALSE(Modified(s));
        Click(page, IDC_CFG_DEFAULT_KEY3);
        EXPECT_TRUE(Modified(s));
        Click(page, IDC_CFG_DEFAULT_KEY1);
        EXPECT_FALSE(Modified(s));
        SetControlText(page, IDC_CFG_NETWORK_NAME, "Other");
        // The page learns of edited name text from CBN_EDITCHANGE, which the tests send themselves
        // after setting the text.
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_EDITCHANGE);
        EXPECT_TRUE(Modified(s));
        SetControlText(page, IDC_CFG_NETWORK_NAME, "LabNet");
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_EDITCHANGE);
        EXPECT_FALSE(Modified(s));
        Type(page, IDC_CFG_SHARED_KEY2, "0123456789");
        EXPECT_TRUE(Modified(s));
        // Ten backspaces erase the ten typed digits. An empty Key 2 equals the stored, empty Key
        // 2, so the page counts as unchanged.
        Type(page, IDC_CFG_SHARED_KEY2, "\b\b\b\b\b\b\b\b\b\b");
        EXPECT_EQ("", ControlText(page, IDC_CFG_SHARED_KEY2));
        EXPECT_FALSE(Modified(s));
        // Cancel closes the sheet without applying the changes made above.
        s.Cancel();
    });
}

TEST_F(ConfigPageTest, TypedGBeepsAndChangesNothingWhileHexDigitsAreTakenInUpperCase) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        Type(page, IDC_CFG_SHARED_KEY2, "12");
        EXPECT_EQ(0u, BeepLog::Count());
        // A non-hex character is refused with one MB_ICONHAND beep and leaves the text as it was.
        Type(page, IDC_CFG_SHARED_KEY2, "G");
        EXPECT_EQ("12", ControlText(page, IDC_CFG_SHARED_KEY2));
        ASSERT_EQ(1u, BeepLog::Count());
        EXPECT_EQ(static_cast<unsigned>(MB_ICONHAND), BeepLog::Types()[0]);
        // Space and hyphen are refused one beep each, raising the count from 1 to 3.
        Type(page, IDC_CFG_SHARED_KEY2, " -");
        EXPECT_EQ(3u, BeepLog::Count());
        // 'a' and 'f' are taken as "A" and "F", and the backspace removes the "F", leaving "12A"
        // with no new beep.
        Type(page, IDC_CFG_SHARED_KEY2, "af\b");
        EXPECT_EQ("12A", ControlText(page, IDC_CFG_SHARED_KEY2));
        EXPECT_EQ(3u, BeepLog::Count());
        // The page state holds the same upper-case text as the edit, slot index 1 being Key 2.
        EXPECT_EQ(CString("12A"), s.config.State().sharedKeyText[1]);
        // Typed keys are shown in clear.
        EXPECT_EQ(0, ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY2, EM_GETPASSWORDCHAR, 0, 0));
    });
}

TEST_F(ConfigPageTest, FirstTypedDigitReplacesThePlaceholder) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    StoreKey(0, kKey104, 104);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        ASSERT_EQ(std::string(26, 'H'), ControlText(page, IDC_CFG_SHARED_KEY1));
        // Part of the placeholder selected: the whole of it goes, quietly.
        ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY1, EM_SETSEL, 3, 8);
        Type(page, IDC_CFG_SHARED_KEY1, "7");
        EXPECT_EQ("7", ControlText(page, IDC_CFG_SHARED_KEY1));
        // Once the placeholder is gone, the slot counts as typed text, so what is later applied
        // comes from the edit and not from the stored cipher.
        EXPECT_FALSE(s.config.State().placeholderShown[0]);
        EXPECT_EQ(0u, BeepLog::Count());
        Type(page, IDC_CFG_SHARED_KEY1, "8");
        EXPECT_EQ("78", ControlText(page, IDC_CFG_SHARED_KEY1));
    });
}

TEST_F(ConfigPageTest, PastedNonHexTextEmptiesTheKeyWithABeep) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    StoreKey(0, kKey104, 104);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // The clipboard text mixes hex and non-hex characters. Because any non-hex character is
        // present, the whole key is emptied rather than filtered.
        ASSERT_TRUE(SetClipboardText(page, "12xy!"));
        ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY1, WM_PASTE, 0, 0);
        EXPECT_EQ("", ControlText(page, IDC_CFG_SHARED_KEY1));
        EXPECT_EQ(1u, BeepLog::Count());
        EXPECT_FALSE(s.config.State().placeholderShown[0]);
        // Hex text pastes as it is (upper case), through Ctrl+V as well.
        ASSERT_TRUE(SetClipboardText(page, "0a1b"));
        // "\x16" is the Ctrl+V character, so typing it pastes just as WM_PASTE does. "0a1b"
        // arrives upper-cased with no further beep.
        Type(page, IDC_CFG_SHARED_KEY1, "\x16");
        EXPECT_EQ("0A1B", ControlText(page, IDC_CFG_SHARED_KEY1));
        EXPECT_EQ(1u, BeepLog::Count());
    });
}

TEST_F(ConfigPageTest, KeyEditSendsTheCaretNoticeForEndHomeLeftRightAndClicks) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        CaretNoticeSpy spy;
        // Subclassing the page lets the spy see messages the key edit sends to its parent.
        ASSERT_TRUE(spy.SubclassWindow(page));
        HWND edit = ::GetDlgItem(page, IDC_CFG_SHARED_KEY1);
        // lParam 1 is a repeat count of one. Each of the four keys must send exactly one notice.
        for (WPARAM key : {VK_END, VK_HOME, VK_LEFT, VK_RIGHT})
            ::SendMessageA(edit, WM_KEYDOWN, key, 1);
        EXPECT_EQ(4, spy.notices);
        ::SendMessageA(edit, WM_KEYDOWN, VK_UP, 1);
        ::SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 1);
        EXPECT_EQ(4, spy.notices);
        ::SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(5, spy.notices);
        // Unsubclassing before the spy goes out of scope leaves the page's window procedure as it
        // was.
        spy.UnsubclassWindow();
    });
}

TEST_F(ConfigPageTest, ShownKeyEditsCarryThePasswordStyle) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        HWND edit = ::GetDlgItem(page, IDC_CFG_SHARED_KEY3);
        ::SetWindowLongA(edit, GWL_STYLE, ::GetWindowLongA(edit, GWL_STYLE) & ~ES_PASSWORD);
        ::ShowWindow(edit, SW_HIDE);
        ::ShowWindow(edit, SW_SHOW);
        EXPECT_NE(0, ::GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD);
    });
}

TEST_F(ConfigPageTest, PlaceholderOf128BitsSwitchedTo64KeepsItsCipherTextWith40Bits) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    StoreKey(0, kKey104, 104);
    std::string stored = FindConfiguration(nullptr)->sharedKey[0].c_str();
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // Switching a 128-bit placeholder to size 0 keeps the stored cipher and redraws the
        // placeholder with 10 'H's.
        ChooseListItem(page, IDC_CFG_SHARED_SIZE1, 0);
        EXPECT_EQ(std::string(10, 'H'), ControlText(page, IDC_CFG_SHARED_KEY1));
        EXPECT_TRUE(s.config.State().placeholderShown[0]);
        EXPECT_EQ(10, ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY1, EM_GETLIMITTEXT, 0, 0));
        EXPECT_TRUE(Modified(s));
        // The placeholder counts as a valid key, so OK passes validation with no message box.
        EXPECT_TRUE(s.Ok());
    });
    EXPECT_TRUE(messages_.Entries().empty());
    std::string cfg = Cfg0(SimClassInstanceKeyPath());
    EXPECT_EQ(stored, RegReadString(cfg, "SharedKey1"));
    // The cipher written is the same as before, only with a 40-bit length. keyLength0 "5" mirrors
    // that length as 40 / 8 bytes.
    EXPECT_EQ(40u, RegReadDword(cfg, "SharedKey1Length"));
    EXPECT_EQ(stored, RegReadString(SimClassInstanceKeyPath(), "key0"));
    EXPECT_EQ("5", RegReadString(SimClassInstanceKeyPath(), "keyLength0"));
    // The first five bytes of the stored key are the 64-bit key now.
    EXPECT_EQ("0123456789", Decipher(stored, 40));
}

TEST_F(ConfigPageTest, TypedSixtyFourBitKeyIsEncipheredStoredAndMirroredOnXp) {
    RUN_AS("winxp");
    StoredProfile p;
    p.enableSecurity = 0;
    Load(p);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // The stored profile has security off, so the Key 1 edit is enabled only after this click.
        Click(page, IDC_CFG_SECURITY);
        Type(page, IDC_CFG_SHARED_KEY1, "0123456789");
        Click(page, IDC_CFG_DEFAULT_KEY1);
        EXPECT_TRUE(s.Ok());
    });
    EXPECT_TRUE(messages_.Entries().empty()); // valid, and no reboot notice on XP
    // Asserting the class key shows this apply went through the 2000/XP strategy, which is what
    // writes the mirrored values checked below.
    ASSERT_EQ(kNt5ClassKey, StrategyClassKey());
    std::string cfg = Cfg0(SimClassInstanceKeyPath());
    std::string cipher = RegReadString(cfg, "SharedKey1");
    // The cipher of a 5-byte key is 16 characters, and it must not contain the plain digits.
    EXPECT_EQ(16u, cipher.size());
    EXPECT_EQ(std::string::npos, cipher.find("0123456789"));
    EXPECT_EQ("0123456789", Decipher(cipher, 40));
    EXPECT_EQ(1u, RegReadDword(cfg, "EnableSecurity"));
    EXPECT_EQ(1u, RegReadDword(cfg, "DefaultKey"));
    EXPECT_EQ(40u, RegReadDword(cfg, "SharedKey1Length"));
    EXPECT_EQ(cipher, RegReadString(SimClassInstanceKeyPath(), "key0"));
    EXPECT_EQ("1", RegReadString(SimClassInstanceKeyPath(), "privacyInvoked"));
    // DefaultKey stores Key 1 as 1, while the mirrored defaultKey stores the same choice as "0",
    // counting from zero.
    EXPECT_EQ("0", RegReadString(SimClassInstanceKeyPath(), "defaultKey"));
}

TEST_F(ConfigPageTest, ApplyOnNt4StoresTheProfileAndAsksForAReboot) {
    // RUN_AS("nt40") selects the NT 4.0 strategy, whose class key is kNt4ClassKey.
    RUN_AS("nt40");
    // As NT 4.0 the profiles live under the adapter service's Parameters
    // key; the strategy needs only the store, not an open adapter.
    StoredProfile p;
    ASSERT_TRUE(WriteStoredProfile(SimNt4ParametersKeyPath(), p));
    ASSERT_TRUE(LoadConfigurations(SimNt4ParametersKeyPath().c_str()));
    ASSERT_EQ(kNt4ClassKey, StrategyClassKey());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        Click(page, IDC_CFG_TURBO);
        Click(page, IDC_CFG_SECURITY);
        Type(page, IDC_CFG_SHARED_KEY2, "FEDCBA9876");
        Click(page, IDC_CFG_DEFAULT_KEY2);
        EXPECT_TRUE(s.Ok());
    });
    // Under NT 4.0 a successful apply always shows exactly one box, the reboot warning, with this
    // text verbatim.
    ASSERT_EQ(1u, messages_.Entries().size());
    EXPECT_EQ("Warning", messages_.Entries()[0].caption);
    EXPECT_EQ("You have changed the configuration , please reboot your computer to enable the "
              "change",
              messages_.Entries()[0].text);
    std::string cfg = Cfg0(SimNt4ParametersKeyPath());
    EXPECT_EQ(1u, RegReadDword(cfg, "EnableTurbo"));
    EXPECT_EQ("FEDCBA9876", Decipher(RegReadString(cfg, "SharedKey2"), 40));
    // TurboEnable mirrors the turbo setting as the string "1" in the Parameters key itself, beside
    // the Cfg0 values.
    EXPECT_EQ("1", RegReadString(SimNt4ParametersKeyPath(), "TurboEnable"));
}

TEST_F(ConfigPageTest, UnchangedPageAppliesNothing) {
    RUN_AS("nt40");
    StoredProfile p;
    ASSERT_TRUE(WriteStoredProfile(SimNt4ParametersKeyPath(), p));
    ASSERT_TRUE(LoadConfigurations(SimNt4ParametersKeyPath().c_str()));
    UtilitySheet s;
    // With no change, OK passes nothing to the strategy, so no reboot warning appears.
    RunOnConfig(s, [&](HWND) { EXPECT_TRUE(s.Ok()); });
    EXPECT_TRUE(messages_.Entries().empty()); // no reboot notice: nothing was handed on
}

TEST_F(ConfigPageTest, SecurityOffPassesValidationAndLeavesTheStoredKeys) {
    RUN_AS("nt40");
    StoredProfile p;
    p.enableSecurity = 1;
    p.defaultKey = 2;
    // Key 2 holds text that is not a cipher, which would fail validation if security were on.
    p.sharedKey[1] = "ABCDEF";
    ASSERT_TRUE(WriteStoredProfile(SimNt4ParametersKeyPath(), p));
    ASSERT_TRUE(LoadConfigurations(SimNt4ParametersKeyPath().c_str()));
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        Click(page, IDC_CFG_SECURITY);
        // Typing reaches a disabled edit through the test helper. With security off, the typed
        // text is neither validated nor stored.
        Type(page, IDC_CFG_SHARED_KEY1, "123"); // disabled for the user, typed anyway
        EXPECT_TRUE(s.Ok());
    });
    ASSERT_EQ(1u, messages_.Entries().size()); // the reboot notice, no validation box
    std::string cfg = Cfg0(SimNt4ParametersKeyPath());
    EXPECT_EQ(0u, RegReadDword(cfg, "EnableSecurity"));
    // The stored Key 2 text stays exactly as it was and Key 1 stays empty, so turning security off
    // writes only EnableSecurity.
    EXPECT_EQ("ABCDEF", RegReadString(cfg, "SharedKey2"));
    EXPECT_EQ("", RegReadString(cfg, "SharedKey1"));
    EXPECT_EQ(2u, RegReadDword(cfg, "DefaultKey"));
}

TEST_F(ConfigPageTest, NoSharedKeyWithADefaultKeyListsTheNotSetLineEvenWithAUniqueKey) {
    RUN_AS("winxp");
    StoredProfile p;
    p.enableSecurity = 1;
    p.defaultKey = 1;
    Load(p);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // The unique key's text does not count as a shared key, so the only fault reported is that
        // no shared key is set.
        SetControlText(page, IDC_CFG_UNIQUE_KEY, "0123456789");
        EXPECT_FALSE(s.Ok());
        // Refused: the user stays on the page.
        EXPECT_EQ(page, s.CurrentPage());
    });
    ASSERT_EQ(1u, messages_.Entries().size());
    // Default Key 1 is selected, so the no-default-key line is absent and the message is the intro
    // plus kNotSetLine.
    EXPECT_EQ(std::string(kIntro) + kNotSetLine, messages_.Entries()[0].text);
    EXPECT_EQ(kCaption, messages_.Entries()[0].caption);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), messages_.Entries()[0].type);
}

TEST_F(ConfigPageTest, ApplyAloneValidatesAndRefusesAnInvalidPage) {
    RUN_AS("winxp");
    StoredProfile p;
    p.enableSecurity = 1; // no shared key: invalid as stored
    p.defaultKey = 1;
    Load(p);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // Turbo makes the page changed, so a wrongly accepted apply would write EnableTurbo 1 to
        // the store.
        Click(page, IDC_CFG_TURBO); // a change the apply would store
        // The sheet sends PSN_APPLY to every page it has built; only the
        // current one hears PSN_KILLACTIVE before. The apply checks for itself.
        NMHDR apply = {s.Window(), 0, static_cast<UINT>(PSN_APPLY)};
        ::SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        ::SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
        EXPECT_EQ(PSNRET_INVALID_NOCHANGEPAGE, ::GetWindowLongPtrA(page, DWLP_MSGRESULT));
        ASSERT_EQ(1u, messages_.Entries().size());
        EXPECT_EQ(std::string(kIntro) + kNotSetLine, messages_.Entries()[0].text);
    });
    // The refused apply wrote nothing: EnableTurbo is still 0 in the store.
    EXPECT_EQ(0u, RegReadDword(Cfg0(SimClassInstanceKeyPath()), "EnableTurbo"));
}

TEST_F(ConfigPageTest, NineDigitKeyTwoWithoutDefaultKeyListsBothLinesAndKeepsThePage) {
    RUN_AS("winxp");
    StoredProfile p;
    p.enableSecurity = 1;
    Load(p);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // Nine digits with Key 2 on the 10-digit size, and no default key chosen, is two faults at
        // once.
        Type(page, IDC_CFG_SHARED_KEY2, "123456789");
        s.Select(2); // leaving the page validates too
        EXPECT_EQ(page, s.CurrentPage());
    });
    ASSERT_EQ(1u, messages_.Entries().size());
    // The default-key line comes before the key line, and the key line names the size's digit
    // count, here 10.
    EXPECT_EQ(std::string(kIntro) + kNoDefaultKeyLine +
                  "Shared Key - Key 2:   \tInvalid length. Type in a 10 digit hex number.\n",
              messages_.Entries()[0].text);
    EXPECT_EQ(kCaption, messages_.Entries()[0].caption);
}

TEST_F(ConfigPageTest, ValidKeyOneWithDefaultKeyOneLetsTheUserLeave) {
    RUN_AS("winxp");
    StoredProfile p;
    p.enableSecurity = 1;
    Load(p);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        Type(page, IDC_CFG_SHARED_KEY1, "0123456789");
        Click(page, IDC_CFG_DEFAULT_KEY1);
        s.Select(2);
        // Validation passed, so the sheet moved on to page 2, the statistics page.
        EXPECT_EQ(s.statistics.m_hWnd, s.CurrentPage());
    });
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(ConfigPageTest, TypedKeyWithoutASizeIsRefusedRatherThanLost) {
    RUN_AS("winxp");
    StoredProfile p = SecuredProfile();
    // 64 matches no size, so the size list loads with no selection (-1).
    p.sharedKeyLength[0] = 64; // a damaged length: no size is selected
    Load(p);
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        ASSERT_EQ(-1, ListSelection(page, IDC_CFG_SHARED_SIZE1));
        Type(page, IDC_CFG_SHARED_KEY1, "0123456789");
        // A typed key with no size is refused with a "Select a key size" line rather than applied
        // and lost.
        EXPECT_FALSE(s.Ok());
        ASSERT_EQ(1u, messages_.Entries().size());
        EXPECT_NE(std::string::npos, messages_.Entries()[0].text.find("Shared Key - Key 1:"));
        EXPECT_NE(std::string::npos, messages_.Entries()[0].text.find("Select a key size"));
        // Choosing size 0 makes the same 10 digits valid, and they are then stored as a 40-bit
        // key.
        ChooseListItem(page, IDC_CFG_SHARED_SIZE1, 0);
        EXPECT_TRUE(s.Ok());
    });
    // The count is still 1 because the box shown at the earlier refusal is the only one.
    ASSERT_EQ(1u, messages_.Entries().size());
    std::string cfg = Cfg0(SimClassInstanceKeyPath());
    EXPECT_EQ("0123456789", Decipher(RegReadString(cfg, "SharedKey1"), 40));
    EXPECT_EQ(40u, RegReadDword(cfg, "SharedKey1Length"));
}

TEST_F(ConfigPageTest, SmallerSizeCutsATypedKeyAndALongerSizeAsksForMoreDigits) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        ChooseListItem(page, IDC_CFG_SHARED_SIZE1, 1);
        Type(page, IDC_CFG_SHARED_KEY1, kKey104);
        // Going from 26 digits down to 10 keeps the first 10 typed digits, "0123456789".
        ChooseListItem(page, IDC_CFG_SHARED_SIZE1, 0);
        EXPECT_EQ("0123456789", ControlText(page, IDC_CFG_SHARED_KEY1));
        // The larger size raises the limit to 32 but adds no digits, so the 10 digits kept fail
        // validation as too short.
        ChooseListItem(page, IDC_CFG_SHARED_SIZE1, 2);
        EXPECT_EQ(32, ::SendDlgItemMessageA(page, IDC_CFG_SHARED_KEY1, EM_GETLIMITTEXT, 0, 0));
        EXPECT_FALSE(s.Ok());
    });
    ASSERT_EQ(1u, messages_.Entries().size());
    EXPECT_EQ(std::string(kIntro) +
                  "Shared Key - Key 1:   \tInvalid length. Type in a 32 digit hex number.\n",
              messages_.Entries()[0].text);
}

TEST_F(ConfigPageTest, NetworkListOpenedTwiceAddsEachSeenNetworkOnce) {
    RUN_AS("winxp");
    Load(StoredProfile());
    std::vector<SimNetwork> networks(3);
    networks[0].ssid = "Office";
    // Only the last byte of each BSSID differs. The first two entries are two access points of one
    // network and must show as one "Office".
    networks[0].bssid[5] = 1;
    networks[1].ssid = "Office"; // a second access point of the same network
    networks[1].bssid[5] = 2;
    networks[2].ssid = "Lab";
    networks[2].bssid[5] = 3;
    ASSERT_TRUE(SimSetNetworks(networks));
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        HWND combo = ::GetDlgItem(page, IDC_CFG_NETWORK_NAME);
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_DROPDOWN);
        // The second drop-down sees the same networks and adds nothing, leaving two entries.
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_DROPDOWN);
        ASSERT_EQ(2, ::SendMessageA(combo, CB_GETCOUNT, 0, 0));
        char text[64] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ("Office", text);
        ::SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ("Lab", text);

        // A name already there in other letter case is not added again; a
        // new one goes to its place in the fetched list, not to the end.
        std::vector<SimNetwork> later(2);
        later[0].ssid = "Rooftop";
        // "LAB" matches the existing "Lab" without regard to case and is skipped. "Rooftop" comes
        // first in the fetched list, so it goes to index 0.
        later[1].ssid = "LAB";
        ASSERT_TRUE(SimSetNetworks(later));
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_DROPDOWN);
        ASSERT_EQ(3, ::SendMessageA(combo, CB_GETCOUNT, 0, 0));
        ::SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ("Rooftop", text);
        ::SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
        // Order after the insert: Rooftop, Office, Lab. Deleting index 0 next leaves Lab at index
        // 1.
        EXPECT_STREQ("Lab", text);
        ::SendMessageA(combo, CB_DELETESTRING, 0, 0);

        // Choosing one makes it the network name.
        ::SendMessageA(combo, CB_SETCURSEL, 1, 0);
        // CBN_SELENDOK copies the chosen entry into the network name. "Lab" differs from the
        // stored "LabNet", so the page counts as changed.
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_SELENDOK);
        EXPECT_EQ(CString("Lab"), s.config.State().networkName);
        EXPECT_TRUE(Modified(s));
    });
}

TEST_F(ConfigPageTest, NetworkListStaysAsItWasWhenTheAdapterIsClosed) {
    RUN_AS("winxp");
    Load(StoredProfile());
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        // With the adapter closed, the drop-down can fetch no networks. The list stays empty and
        // the typed name is untouched.
        GetAdapterAccess().Close();
        NotifyCombo(page, IDC_CFG_NETWORK_NAME, CBN_DROPDOWN);
        EXPECT_EQ(0, ::SendDlgItemMessageA(page, IDC_CFG_NETWORK_NAME, CB_GETCOUNT, 0, 0));
        EXPECT_EQ("LabNet", ControlText(page, IDC_CFG_NETWORK_NAME));
    });
}

TEST_F(ConfigPageTest, ReturningToThePageKeepsStoredKeysAndTypedKeys) {
    RUN_AS("winxp");
    Load(SecuredProfile());
    StoreKey(0, kKey104, 104);
    std::string stored = FindConfiguration(nullptr)->sharedKey[0].c_str();
    UtilitySheet s;
    RunOnConfig(s, [&](HWND page) {
        Type(page, IDC_CFG_SHARED_KEY2, "0123456789");
        // Leaving to page 0 and coming back refills the page's controls from its kept state.
        s.Select(0);
        s.Select(1);
        ASSERT_EQ(page, s.CurrentPage());
        // Refilling the controls on return is not typing.
        EXPECT_EQ(std::string(26, 'H'), ControlText(page, IDC_CFG_SHARED_KEY1));
        EXPECT_TRUE(s.config.State().placeholderShown[0]);
        EXPECT_EQ("0123456789", ControlText(page, IDC_CFG_SHARED_KEY2));
        EXPECT_EQ(0u, BeepLog::Count());
        EXPECT_TRUE(s.Ok());
    });
    EXPECT_TRUE(messages_.Entries().empty());
    std::string cfg = Cfg0(SimClassInstanceKeyPath());
    // The untouched Key 1 is written back as the same stored cipher, while the typed Key 2 is
    // enciphered fresh as 40 bits.
    EXPECT_EQ(stored, RegReadString(cfg, "SharedKey1"));
    EXPECT_EQ("0123456789", Decipher(RegReadString(cfg, "SharedKey2"), 40));
}
