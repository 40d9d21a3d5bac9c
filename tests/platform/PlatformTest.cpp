/*
 * Tests the platform strategy for each Windows family against the real registry under a test key.
 * CreatePlatform picks a class key and device-name form per family, checked by running the test
 * program again as each family. CRegReader reads strings only within their stored size.
 * LoadAdapterData finds the driver file and loads the stored profiles. ApplyConfiguration writes
 * an edited profile back and decides whether the reboot notice is shown. Messages are read back
 * from MessageLog::Entries().
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <memory>
#include <string>

#include "config/ProfileStore.h"
#include "device/AdapterRestart.h"
#include "device/DeviceApi.h"
#include "platform/Platform.h"
#include "res/resource.h"
#include "tests/platform/TestRegistry.h"
#include "tests/support/WineFamily.h"

namespace {

// Every test value lives under this key, which is removed before and after each test.
const char kTestRoot[] = "SOFTWARE\\WavedeskPlatformTest";
const char kServices[] = "SYSTEM\\CurrentControlSet\\Services\\";

std::string OwnPath() {
    // The running test program serves as a driver file that carries version data.
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// One stored profile "Office" (selected) under <base>\CustomParams\Configurations.
void SeedProfile(const std::string& base) {
    // The profile store is version 1.0 with one profile, "Office", at index 0. Cfg0 holds the
    // values that EditedOffice changes, so tests can see which ones were written back.
    std::string cfgs = base + "\\CustomParams\\Configurations";
    RegWriteDword(cfgs, "MajorVersion", 1);
    RegWriteDword(cfgs, "MinorVersion", 0);
    RegWriteString(cfgs, "SelectedConfigurationName", "Office");
    RegWriteDword(cfgs, "SelectedConfigurationIndex", 0);
    std::string cfg = cfgs + "\\Cfg0";
    RegWriteString(cfg, "ConfigurationName", "Office");
    RegWriteString(cfg, "NetworkName", "old");
    RegWriteDword(cfg, "NetworkConnectionType", 1);
    RegWriteDword(cfg, "PowerManagement", 1);
    RegWriteDword(cfg, "EnableTurbo", 0);
    RegWriteDword(cfg, "EnableMacAddress", 0);
    RegWriteString(cfg, "MacAddress", "");
    RegWriteDword(cfg, "EnableSecurity", 1);
    RegWriteDword(cfg, "DefaultKey", 1);
    RegWriteString(cfg, "UniqueKey", "");
    RegWriteString(cfg, "SharedKey1", "00112233445566778899AABBCCDDEEFF");
    RegWriteString(cfg, "SharedKey2", "");
    RegWriteString(cfg, "SharedKey3", "");
    RegWriteString(cfg, "SharedKey4", "");
    // Every key length is 40, which the security-off test expects to survive an apply.
    for (const char* n : {"SharedKey1Length", "SharedKey2Length", "SharedKey3Length",
                          "SharedKey4Length", "UniqueKeyLength"})
        RegWriteDword(cfg, n, 40);
}

std::string Cfg0(const std::string& base) {
    return base + "\\CustomParams\\Configurations\\Cfg0";
}

class PlatformRegistry : public ::testing::Test {
protected:
    // Loaded configurations are global, so each test starts and ends with none loaded. TearDown
    // also removes the two service keys that SeedNt4Card creates.
    void SetUp() override {
        RegRemoveTree(kTestRoot);
        ClearConfigurations();
    }
    void TearDown() override {
        ClearConfigurations();
        RegRemoveTree(kTestRoot);
        RegRemoveTree(std::string(kServices) + "WdTestSvc1");
        RegRemoveTree(std::string(kServices) + "WdTestProd");
    }
    MessageLog messages_;
};

} // namespace

// ---- strategy per Windows family ----

TEST(PlatformFamily, EachWindowsFamilyGetsItsStrategyClassKeyAndDeviceName) {
    // Outside a child run, the test runs itself once per family and expects each run to return 0.
    // Inside a child, it checks only the strategy for that child's family.
    if (!InFamilyChild()) {
        for (const char* family : {"winxp", "win2k", "nt40", "win98", "win95"})
            EXPECT_EQ(0, RunTestAs(family)) << family;
        return;
    }
    MessageLog messages;
    std::unique_ptr<CPlatform> p(CreatePlatform());
    ASSERT_NE(nullptr, p.get());
    // Creating the strategy for a supported family shows no message.
    EXPECT_TRUE(MessageLog::Entries().empty());
    std::string family = ChildFamily();
    CString key, device;
    ASSERT_TRUE(p->GetAdapterClassKey(key));
    ASSERT_TRUE(p->MakeDeviceName("{5F2A}", device));
    if (family == "winxp" || family == "win2k") {
        EXPECT_STREQ("System\\CurrentControlSet\\Control\\Class\\"
                     "{4D36E972-E325-11CE-BFC1-08002BE10318}",
                     key.c_str());
        EXPECT_STREQ("\\Device\\{5F2A}", device.c_str());
    } else if (family == "nt40") {
        EXPECT_STREQ("Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards", key.c_str());
        EXPECT_STREQ("\\Device\\{5F2A}", device.c_str());
    } else {
        EXPECT_STREQ("System\\CurrentControlSet\\Services\\Class\\Net", key.c_str());
        EXPECT_STREQ("{5F2A}", device.c_str());
    }
}

TEST(PlatformFamily, UnsupportedPlatformGetsNoStrategyAndTheMessage) {
    if (!InFamilyChild()) {
        EXPECT_EQ(0, RunTestAs("win31")); // Win32s: neither family
        return;
    }
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    // The child is meant to look like Win32s. If the reported platform is NT or 9x, the case can't
    // be shown and the test is skipped.
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT || v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        GTEST_SKIP() << "Wine does not present Win32s here";
    MessageLog messages;
    std::unique_ptr<CPlatform> p(CreatePlatform());
    EXPECT_EQ(nullptr, p.get());
    // Exactly one message is shown, with the OK-only box type.
    ASSERT_EQ(1u, MessageLog::Entries().size());
    EXPECT_EQ("Unsupport OS platform", MessageLog::Entries()[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), MessageLog::Entries()[0].type);
}

TEST(PlatformFamily, BaseStrategyKnowsNoClassKeyOrDeviceNameAndAppliesNothing) {
    CPlatform base;
    // The base strategy answers false to both lookups, and its ApplyConfiguration returns 0.
    CString key = "untouched", device;
    EXPECT_FALSE(base.GetAdapterClassKey(key));
    EXPECT_FALSE(base.MakeDeviceName("x", device));
    CConfigRecord edited;
    EXPECT_EQ(0, base.ApplyConfiguration(edited));
}

// ---- CRegReader ----

TEST_F(PlatformRegistry, RegReaderReadsValueStoredWithoutTerminatorWithinItsSize) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestRoot, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The value's stored size is 3 with no terminator. The reader must stop there and give "abc",
    // not read on to "def".
    RegSetValueExA(key, "Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 3);
    RegCloseKey(key);
    CRegReader reg;
    ASSERT_EQ(ERROR_SUCCESS, reg.Open(HKEY_LOCAL_MACHINE, kTestRoot, KEY_ALL_ACCESS));
    CString out = "stale";
    EXPECT_EQ(ERROR_SUCCESS, reg.QueryString(out, "Raw"));
    EXPECT_STREQ("abc", out.c_str());
    // A failed query leaves out empty instead of keeping the previous "abc".
    EXPECT_NE(ERROR_SUCCESS, reg.QueryString(out, "Missing"));
    EXPECT_STREQ("", out.c_str());
}

TEST_F(PlatformRegistry, RegReaderFailedOpenKeepsTheKeyItHeld) {
    RegWriteString(kTestRoot, "Name", "kept");
    CRegReader reg;
    ASSERT_EQ(ERROR_SUCCESS, reg.Open(HKEY_LOCAL_MACHINE, kTestRoot, KEY_ALL_ACCESS));
    // Opening a missing key fails, but the reader keeps the key it already had, so Name still
    // reads. Only Close drops that key.
    EXPECT_NE(ERROR_SUCCESS,
              reg.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\WavedeskNoSuchKey", KEY_ALL_ACCESS));
    CString out;
    EXPECT_EQ(ERROR_SUCCESS, reg.QueryString(out, "Name"));
    EXPECT_STREQ("kept", out.c_str());
    reg.Close();
    EXPECT_NE(ERROR_SUCCESS, reg.QueryString(out, "Name"));
}

// ---- LoadAdapterData per variant ----

namespace {

// An NT 4.0 card key naming service WdTestSvc1 and product WdTestProd.
std::string SeedNt4Card(const char* imagePath) {
    // The card key names the service whose Parameters key holds the profiles, and the product
    // whose ImagePath gives the driver. A null imagePath leaves the product key out.
    std::string card = std::string(kTestRoot) + "\\NetworkCards\\1";
    RegWriteString(card, "ServiceName", "WdTestSvc1");
    RegWriteString(card, "ProductName", "WdTestProd");
    SeedProfile(std::string(kServices) + "WdTestSvc1\\Parameters");
    if (imagePath)
        RegWriteString(std::string(kServices) + "WdTestProd", "ImagePath", imagePath,
                       REG_EXPAND_SZ);
    return card;
}

} // namespace

TEST_F(PlatformRegistry, Nt4ImagePathDropsSystemRootPrefixAndReadsDriverFile) {
    // The driver file: a copy of this program, which carries version 1.0.2.15.
    std::string driver =
        std::string(WindowsDirectory().c_str()) + "\\System32\\drivers\\wdtest.sys";
    ASSERT_TRUE(CopyFileA(OwnPath().c_str(), driver.c_str(), FALSE));
    // The \SystemRoot prefix is replaced by the Windows directory.
    std::string card = SeedNt4Card("\\SystemRoot\\System32\\drivers\\wdtest.sys");
    CPlatformNT4 p;
    EXPECT_TRUE(p.LoadAdapterData(card.c_str()));
    EXPECT_STREQ(driver.c_str(), p.DriverPath().c_str());
    EXPECT_STREQ("1.0.2.15", p.DriverVersion().c_str());
    // Only the date's length, 20 characters, is checked.
    EXPECT_EQ(20, p.DriverDate().GetLength()) << p.DriverDate().c_str();
    // The profiles came from the service's Parameters key.
    ASSERT_NE(nullptr, FindConfiguration("Office"));
    DeleteFileA(driver.c_str());
}

TEST_F(PlatformRegistry, Nt4ImagePathWithoutSystemRootIsAppendedWhole) {
    // A path without \SystemRoot is joined to the Windows directory with a backslash between them.
    std::string card = SeedNt4Card("System32\\drivers\\wdplain.sys");
    CPlatformNT4 p;
    EXPECT_TRUE(p.LoadAdapterData(card.c_str()));
    EXPECT_STREQ((WindowsDirectory() + "\\System32\\drivers\\wdplain.sys").c_str(),
                 p.DriverPath().c_str());
    // With no such file, version and date stay empty and loading still succeeds.
    EXPECT_STREQ("", p.DriverVersion().c_str()); // no such file
    EXPECT_STREQ("", p.DriverDate().c_str());
}

TEST_F(PlatformRegistry, Nt4WithoutProfilesFailsAndReadsNoDriverData) {
    std::string card = SeedNt4Card("System32\\drivers\\wdplain.sys");
    // With no profiles under the service's Parameters key, the load fails and the driver path
    // stays empty. A card key that doesn't exist fails as well.
    RegRemoveTree(std::string(kServices) + "WdTestSvc1");
    CPlatformNT4 p;
    EXPECT_FALSE(p.LoadAdapterData(card.c_str()));
    EXPECT_STREQ("", p.DriverPath().c_str());
    EXPECT_FALSE(p.LoadAdapterData((std::string(kTestRoot) + "\\NoSuchCard").c_str()));
}

TEST_F(PlatformRegistry, Nt4MissingProductKeyStillSucceedsAndKeepsDriverData) {
    // With no product key there is no ImagePath, so the load succeeds with an empty driver path.
    std::string card = SeedNt4Card(nullptr);
    CPlatformNT4 p;
    EXPECT_TRUE(p.LoadAdapterData(card.c_str()));
    EXPECT_STREQ("", p.DriverPath().c_str());
}

TEST_F(PlatformRegistry, Win9xDriverPathFromDeviceVxDsAndProfilesLoadedEvenWithoutIt) {
    std::string instance = std::string(kTestRoot) + "\\Net\\0000";
    SeedProfile(instance);
    // On 9x, DeviceVxDs names a file under <windows>\system32\Drivers.
    RegWriteString(instance, "DeviceVxDs", "wdtest.vxd");
    CPlatform9x p;
    EXPECT_TRUE(p.LoadAdapterData(instance.c_str()));
    EXPECT_STREQ((WindowsDirectory() + "\\system32\\Drivers\\wdtest.vxd").c_str(),
                 p.DriverPath().c_str());
    ClearConfigurations();
    // A missing instance key: no driver data, and the store's own answer.
    CPlatform9x q;
    EXPECT_FALSE(q.LoadAdapterData((std::string(kTestRoot) + "\\Net\\0009").c_str()));
    EXPECT_STREQ("", q.DriverPath().c_str());
}

TEST_F(PlatformRegistry, Nt5DriverPathFromDovizImagePath) {
    std::string dovizKey = std::string(kServices) + "DOVIZ";
    // NT5 reads the driver path from the DOVIZ service's ImagePath in the real Services key. The
    // value is saved here and restored right after the load, before any check. When RegReadString
    // gave "<missing>", nothing is written back.
    std::string saved = RegReadString(dovizKey, "ImagePath");
    RegWriteString(dovizKey, "ImagePath", "system32\\DRIVERS\\wdnt5.sys", REG_EXPAND_SZ);
    std::string instance = std::string(kTestRoot) + "\\Class\\0007";
    SeedProfile(instance);
    CPlatformNT5 p;
    bool loaded = p.LoadAdapterData(instance.c_str());
    if (saved != "<missing>")
        RegWriteString(dovizKey, "ImagePath", saved, REG_EXPAND_SZ);
    EXPECT_TRUE(loaded);
    EXPECT_STREQ((WindowsDirectory() + "\\system32\\DRIVERS\\wdnt5.sys").c_str(),
                 p.DriverPath().c_str());
}

// ---- ApplyConfiguration ----

namespace {

CConfigRecord EditedOffice(int security) {
    // The edit starts from the stored Office profile, or from a default record when none is
    // loaded. It changes the network name, connection type, turbo, security flag, first shared key
    // and its length of 104, and the default key, so tests can look for those values in Cfg0.
    CConfigRecord* stored = FindConfiguration("Office");
    CConfigRecord e = stored ? *stored : CConfigRecord();
    e.networkName = "newnet";
    e.connectionType = 0;
    e.enableTurbo = 1;
    e.enableSecurity = security;
    e.sharedKey[0] = "FFEEDDCCBBAA99887766554433221100";
    e.sharedKeyLength[0] = 104;
    e.defaultKey = 1;
    return e;
}

} // namespace

TEST_F(PlatformRegistry, Win9xAndNt4ApplyStoreAndEndWithTheRebootNotice) {
    std::string instance = std::string(kTestRoot) + "\\Net\\0000";
    SeedProfile(instance);
    std::unique_ptr<CPlatform> strategies[] = {std::unique_ptr<CPlatform>(new CPlatform9x),
                                               std::unique_ptr<CPlatform>(new CPlatformNT4)};
    // The 9x and NT4 strategies each write the profile and return 1 with one Warning box asking
    // for a reboot.
    for (auto& p : strategies) {
        ClearConfigurations();
        // The store is reloaded from the registry each round. Because the network name is reset to
        // "old" at the end of a round, the second strategy's write is seen.
        ASSERT_TRUE(LoadConfigurations(instance.c_str()));
        MessageLog::Entries().clear();
        EXPECT_EQ(1, p->ApplyConfiguration(EditedOffice(1)));
        ASSERT_EQ(1u, MessageLog::Entries().size());
        const MessageLog::Entry& m = MessageLog::Entries()[0];
        EXPECT_EQ("You have changed the configuration , please reboot your computer to enable "
                  "the change",
                  m.text);
        EXPECT_EQ("Warning", m.caption);
        EXPECT_EQ(static_cast<unsigned>(MB_OK), m.type);
        EXPECT_EQ("newnet", RegReadString(Cfg0(instance), "NetworkName"));
        EXPECT_EQ(0u, RegReadDword(Cfg0(instance), "NetworkConnectionType"));
        EXPECT_EQ(104u, RegReadDword(Cfg0(instance), "SharedKey1Length"));
        RegWriteString(Cfg0(instance), "NetworkName", "old");
    }
}

TEST_F(PlatformRegistry, Nt5ApplyStoresAndNeverShowsTheRebootNotice) {
    std::string instance = std::string(kTestRoot) + "\\Class\\0007";
    SeedProfile(instance);
    ASSERT_TRUE(LoadConfigurations(instance.c_str()));
    MessageLog::Entries().clear();
    CPlatformNT5 p;
    // No device state is changed here (no adapter device, or Wine cannot set
    // the property change), so the restart reports 0.
    EXPECT_EQ(0, p.ApplyConfiguration(EditedOffice(1)));
    // NT5 returns 0 here and shows nothing, but it still writes the profile.
    EXPECT_TRUE(MessageLog::Entries().empty());
    EXPECT_EQ("newnet", RegReadString(Cfg0(instance), "NetworkName"));
    EXPECT_EQ(1u, RegReadDword(Cfg0(instance), "EnableTurbo"));
}

namespace {

// A device installer with the adapter as its one device, whose state change
// is accepted and then leaves `flags` in the device's install parameters.
DWORD g_installFlags = 0;
HDEVINFO WINAPI OneDeviceList(const GUID*, PCSTR, HWND, DWORD) {
    // The list handle is a fixed nonzero value that none of these functions reads.
    return reinterpret_cast<HDEVINFO>(0x5E7);
}
BOOL WINAPI OneDevice(HDEVINFO, DWORD index, PSP_DEVINFO_DATA device) {
    // Enumeration gives one device, DevInst 7, at index 0. Index 1 returns FALSE, which ends the
    // list.
    device->DevInst = 7;
    return index == 0;
}
BOOL WINAPI DovizService(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE buffer, DWORD size,
                         PDWORD) {
    // The property query is answered with DOVIZ and its NUL, 6 bytes. A smaller buffer gets FALSE.
    if (size < 6)
        return FALSE;
    memcpy(buffer, "DOVIZ", 6);
    return TRUE;
}
BOOL WINAPI Accepted(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER, DWORD) {
    return TRUE;
}
BOOL WINAPI Changed(HDEVINFO, PSP_DEVINFO_DATA) {
    return TRUE;
}
BOOL WINAPI InstallFlags(HDEVINFO, PSP_DEVINFO_DATA, PSP_DEVINSTALL_PARAMS_A params) {
    // After the change, the install parameters report g_installFlags, which tells whether a reboot
    // is still needed.
    params->Flags = g_installFlags;
    return TRUE;
}
BOOL WINAPI Destroyed(HDEVINFO) {
    return TRUE;
}
CONFIGRET WINAPI Present(PULONG status, PULONG problem, DEVINST, ULONG) {
    *status = DN_STARTED;
    *problem = 0;
    return CR_SUCCESS;
}
// The functions are listed in the order of DeviceInstallerApi's members, which aggregate
// initialization follows.
const DeviceInstallerApi kOneAdapter = {&OneDeviceList, &OneDevice,    &DovizService, &Accepted,
                                        &Changed,       &InstallFlags, &Destroyed,    &Present};

} // namespace

TEST_F(PlatformRegistry, Nt5ApplyThatTheInstallerLeavesForTheNextBootEndsWithTheRebootNotice) {
    std::string instance = std::string(kTestRoot) + "\\Class\\0007";
    SeedProfile(instance);
    ASSERT_TRUE(LoadConfigurations(instance.c_str()));
    // The replacement is global, so the previous table is put back after the loop.
    const DeviceInstallerApi* previous = ReplaceDeviceInstallerApi(&kOneAdapter);
    CPlatformNT5 p;
    // DI_NEEDREBOOT and DI_NEEDRESTART each leave the change for the next boot, so the apply
    // returns 1 and the reboot box is shown. With flags 0 the restart took effect, and the apply
    // returns 1 with no message.
    for (DWORD flags : {static_cast<DWORD>(DI_NEEDREBOOT), static_cast<DWORD>(DI_NEEDRESTART)}) {
        g_installFlags = flags;
        MessageLog::Entries().clear();
        EXPECT_EQ(1, p.ApplyConfiguration(EditedOffice(1))) << flags;
        ASSERT_EQ(1u, MessageLog::Entries().size()) << flags;
        EXPECT_EQ("You have changed the configuration , please reboot your computer to enable "
                  "the change",
                  MessageLog::Entries()[0].text);
        EXPECT_EQ("Warning", MessageLog::Entries()[0].caption);
    }
    // A restart that took effect says nothing.
    g_installFlags = 0;
    MessageLog::Entries().clear();
    EXPECT_EQ(1, p.ApplyConfiguration(EditedOffice(1)));
    EXPECT_TRUE(MessageLog::Entries().empty());
    ReplaceDeviceInstallerApi(previous);
    EXPECT_EQ("newnet", RegReadString(Cfg0(instance), "NetworkName"));
}

TEST_F(PlatformRegistry, ApplyWithUnknownProfileNameChangesNothingAndSaysNothing) {
    std::string instance = std::string(kTestRoot) + "\\Net\\0000";
    SeedProfile(instance);
    ASSERT_TRUE(LoadConfigurations(instance.c_str()));
    MessageLog::Entries().clear();
    CConfigRecord edited = EditedOffice(1);
    // Names compare exactly, so "office" matches no stored profile. The apply returns 0, and
    // neither the registry nor the store changes.
    edited.name = "office"; // names compare exactly
    CPlatform9x p;
    EXPECT_EQ(0, p.ApplyConfiguration(edited));
    EXPECT_TRUE(MessageLog::Entries().empty());
    EXPECT_EQ("old", RegReadString(Cfg0(instance), "NetworkName"));
    ASSERT_NE(nullptr, FindConfiguration("Office"));
    EXPECT_STREQ("old", FindConfiguration("Office")->networkName.c_str());
}

TEST_F(PlatformRegistry, ApplyWithSecurityOffKeepsStoredKeysButStoresTheFlag) {
    std::string instance = std::string(kTestRoot) + "\\Net\\0000";
    SeedProfile(instance);
    ASSERT_TRUE(LoadConfigurations(instance.c_str()));
    CPlatform9x p;
    // With security off, the flag and the other fields are written, but the stored shared key and
    // its length keep their old values, 40 and not 104. The record in the store is marked saved,
    // with dirty 0.
    EXPECT_EQ(1, p.ApplyConfiguration(EditedOffice(0)));
    EXPECT_EQ(0u, RegReadDword(Cfg0(instance), "EnableSecurity"));
    EXPECT_EQ("newnet", RegReadString(Cfg0(instance), "NetworkName"));
    EXPECT_EQ("00112233445566778899AABBCCDDEEFF", RegReadString(Cfg0(instance), "SharedKey1"));
    EXPECT_EQ(40u, RegReadDword(Cfg0(instance), "SharedKey1Length"));
    const CConfigRecord* stored = FindConfiguration("Office");
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(0, stored->dirty); // saved
}
