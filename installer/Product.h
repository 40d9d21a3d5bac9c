// What setup and the uninstaller know of the product: names from the
// headers the product is built from, the registry places they write, and
// the files of each part.
#pragma once

#include "installer/AppTitle.h" // WD_APP_TITLE, made from res/strings.rc at configuration
#include "res/resource.h"
#include "res/version.h"
#include "sim/SimWorld.h"

#define WD_STRINGIZE_(x) #x
#define WD_STRINGIZE(x) WD_STRINGIZE_(x)
#define WD_VERSION_TEXT                                                                            \
    WD_STRINGIZE(WD_VERSION_MAJOR)                                                                 \
    "." WD_STRINGIZE(WD_VERSION_MINOR) "." WD_STRINGIZE(WD_VERSION_PATCH) "." WD_STRINGIZE(        \
        WD_VERSION_BUILD)

namespace product {

constexpr char kName[] = WD_PRODUCT_NAME;
constexpr char kPublisher[] = WD_COMPANY_NAME;
constexpr char kVersion[] = WD_VERSION_TEXT;
constexpr char kSetupTitle[] = WD_PRODUCT_NAME " Setup";
constexpr char kUninstallTitle[] = WD_PRODUCT_NAME " Uninstall";
// The tray dialog's title (string 1 of the utility).
constexpr char kAppTitle[] = WD_APP_TITLE;
constexpr char kAdapterDescription[] = NX_SIM_ADAPTER_DESCRIPTION;

// Under Program Files.
constexpr char kDefaultFolder[] = WD_COMPANY_NAME "\\KX750 Configuration Utility";
constexpr char kStartMenuFolder[] = WD_COMPANY_NAME;

constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\wavedesk";
// HKLM, not HKCU: the utility is installed for the computer, so it starts
// for every user who logs on, and the uninstaller (run by whichever
// administrator) can remove the value; it could not reach other users' HKCU.
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValue[] = "wavedesk";
constexpr char kNetClassKey[] =
    "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr char kNt4ParametersKey[] =
    "System\\CurrentControlSet\\Services\\" NX_SIM_NT4_SERVICE_NAME "\\Parameters";
constexpr char kServicesKey[] = "System\\CurrentControlSet\\Services";
constexpr char kWorldKey[] = NX_SIM_WORLD_KEY;
constexpr char kSimNetCfgId[] = NX_SIM_NET_CFG_INSTANCE_ID;

constexpr char kUtility[] = "wavedesk.exe";
constexpr char kLibrary[] = "NXLIB32.dll";
constexpr char kUninstaller[] = "uninstall.exe";
constexpr char kDriver[] = "NXPROTO.SYS";
constexpr char kDriver4[] = "NXPROTO4.SYS";
constexpr char kSimulator[] = "nxsim.exe";

// The driver services NXLIB32 registers from its folder.
constexpr const char* kDriverServices[] = {"NXPROTO", "NXPROTO4"};

// The driver's values in the adapter key that mirror the selected profile:
// kept across `nxsim install`, which writes a new installation's.
constexpr const char* kDriverValues[] = {
    "TurboEnable", "ssid",       "defaultKey", "key0",           "key1",          "key2",
    "key3",        "keyLength0", "keyLength1", "keyLength2",     "keyLength3",    "uniqKeyLength",
    "uniqKey",     "bssType",    "sleepMode",  "privacyInvoked", "NetworkAddress"};
constexpr int kDriverValueCount = sizeof kDriverValues / sizeof *kDriverValues;

// Exit codes of setup and of the uninstaller run in place.
enum ExitCode {
    kExitDone = 0,
    kExitCancelled = 1,
    kExitFailed = 2,
    kExitNotAdmin = 5,
    kExitUtilityRuns = 32,
    kExitRestartNeeded = 3010,
};

} // namespace product
