/*
 * Tests AdapterAccess, which finds an adapter by its registry description, opens it through a
 * platform strategy and sends query and set requests to its driver. The adapter and driver are
 * simulated and set up through the Sim* calls. Most cases rerun themselves in a child process of a
 * named Windows family and do their work only there. WatchedPlatform wraps the 2000/XP strategy to
 * record which adapter keys it loaded and how many device names it built. RequestCount and
 * CountingOverhead read the simulated driver's request counter, so a case can state exactly how
 * many requests an operation sent.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "adapter/AdapterAccess.h"
#include "adapter/NetworkScanList.h"
#include "adapter/StatusText.h"
#include "agent/W32N.h"
#include "config/ProfileStore.h"
#include "platform/Platform.h"
#include "sim/SimControl.h"
#include "tests/platform/TestRegistry.h"
#include "tests/support/WineFamily.h"

// The agent library reads the adapter records the way Windows 2000/XP keeps
// them, so every case runs in a copy that Wine presents as Windows XP.
#define RUN_AS_WINXP()                                                                             \
    if (!InFamilyChild()) {                                                                        \
        EXPECT_EQ(0, RunTestAs("winxp"));                                                          \
        return;                                                                                    \
    }

namespace {

// Adapter class key that cases add subkeys beneath, so that an extra adapter instance takes part
// in enumeration.
const char kClassKey[] =
    "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

// The 2000/XP strategy, watched: where it looked and what it was told.
class WatchedPlatform : public CPlatformNT5 {
public:
    // When non-empty, this replaces the class key the base strategy would report, so a case can
    // point enumeration at an empty or missing key.
    CString classKeyOverride;
    // Holds every key passed to LoadAdapterData, in call order. It is recorded before delegating,
    // so a load that fails is listed too.
    std::vector<std::string> loadedPaths;
    // Counts MakeDeviceName calls, one for each candidate adapter that got far enough to need a
    // device name. It stays 0 when no description matched or the class key had nothing to
    // enumerate.
    int deviceNames = 0;

    // With no override, the base class answers. Otherwise the override is reported with success,
    // whether or not the key exists.
    bool GetAdapterClassKey(CString& path) override {
        if (classKeyOverride.IsEmpty())
            return CPlatformNT5::GetAdapterClassKey(path);
        path = classKeyOverride;
        return true;
    }
    // The count rises before delegating, so a candidate whose name the base strategy rejects is
    // still counted.
    bool MakeDeviceName(const char* serviceName, CString& deviceName) override {
        ++deviceNames;
        return CPlatformNT5::MakeDeviceName(serviceName, deviceName);
    }
    bool LoadAdapterData(const char* adapterKeyPath) override {
        loadedPaths.push_back(adapterKeyPath);
        return CPlatformNT5::LoadAdapterData(adapterKeyPath);
    }
};

// Asks the simulated driver, through the open adapter, how many requests it has seen. It returns
// 0xFFFFFFFF when the query fails, for example on a closed object, so callers can tell a failure
// from a real count.
uint32_t RequestCount(AdapterAccess& access) {
    uint32_t count = 0, length = sizeof count;
    if (!access.Query(NX_OID_SIM_REQUEST_COUNT, &count, &length))
        return 0xFFFFFFFF;
    return count;
}

// Requests counted between two count queries with nothing in between.
uint32_t CountingOverhead(AdapterAccess& access) {
    // Two reads back to back differ only by what one count query adds by itself. For example, if
    // the reads give 5 and then 6, the overhead is 1, and a later "overhead + 2" means the
    // operation under test sent exactly two requests.
    uint32_t a = RequestCount(access);
    return RequestCount(access) - a;
}

// Stops and removes a kernel-driver service if it is registered, so that a
// family whose protocol driver has another service name can install its own.
void RemoveDriverService(const char* name) {
    // If the service manager cannot be opened, the function returns without doing anything.
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm)
        return;
    if (SC_HANDLE svc = OpenServiceA(scm, name, SERVICE_ALL_ACCESS)) {
        SERVICE_STATUS status;
        // A failed stop, such as for a service that is not running, is ignored, and deletion is
        // tried regardless.
        ControlService(svc, SERVICE_CONTROL_STOP, &status);
        DeleteService(svc);
        CloseServiceHandle(svc);
    }
    CloseServiceHandle(scm);
}

// Runs both in the parent, which only launches the family child and checks its exit code, and in
// that child, where the simulated world is actually used.
class AdapterAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In the parent there is nothing to prepare, because the case body returns after
        // RunTestAs.
        if (!InFamilyChild())
            return;
        ASSERT_TRUE(SimInstallAdapter());
        SimClearOidAnswers();
        // Exact-length mode starts off. The two cases that turn it on rely on TearDown to turn it
        // off again.
        SimSetWorldValue(NX_SIM_EXACT_LENGTH, 0);
    }
    void TearDown() override {
        if (!InFamilyChild())
            return;
        SimClearOidAnswers();
        SimSetWorldValue(NX_SIM_EXACT_LENGTH, 0);
        // Drops the profiles that Open loaded, so FindConfiguration starts empty in the next case.
        ClearConfigurations();
    }
    MessageLog messages_; // the store may warn about the XP wireless service
};

} // namespace

TEST_F(AdapterAccessTest, OpensSimulatedAdapterByDescriptionAndFillsEverything) {
    RUN_AS_WINXP();
    // The simulated adapter reports this permanent address, and it must come back unchanged
    // through the strategy after Open.
    const uint8_t mac[6] = {0x00, 0x0B, 0x6B, 0x12, 0x34, 0x56};
    ASSERT_TRUE(SimSetPermanentAddress(mac));
    ASSERT_TRUE(SimSetWorldValue(NX_SIM_REGULATORY_DOMAIN, 0x31));
    // The test never deletes p and keeps reading it through this pointer while access lives.
    WatchedPlatform* p = new WatchedPlatform;
    AdapterAccess access(p);
    EXPECT_FALSE(access.IsOpen());
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    EXPECT_TRUE(access.IsOpen());
    // OpenFlag is 1 while open and 0 after Close.
    EXPECT_EQ(1, access.OpenFlag());
    EXPECT_STREQ("VEN_168C&DEV_0007", access.HardwareIdText().c_str());
    // Exactly one adapter key is loaded, that of the simulated class instance.
    ASSERT_EQ(1u, p->loadedPaths.size());
    EXPECT_EQ(SimClassInstanceKeyPath(), p->loadedPaths[0]);
    EXPECT_EQ(0, lstrcmpiA(SimDriverFilePath().c_str(), p->DriverPath().c_str()))
        << p->DriverPath().c_str();
    EXPECT_FALSE(p->DriverDate().IsEmpty());
    EXPECT_EQ(0, memcmp(mac, p->PermanentAddress(), 6));
    EXPECT_EQ(0x31u, access.Snapshot().regulatoryDomain); // refreshed at open
    CString domain;
    access.FormatRegulatoryDomain(domain);
    EXPECT_STREQ("0x31 Spain", domain.c_str());
    // Open while open only replaces the filter.
    EXPECT_TRUE(access.Open("other"));
    EXPECT_STREQ("other", access.DescriptionFilter());
    // The filter is 150 characters long, and only its first 99 are kept.
    std::string longFilter(150, 'f');
    EXPECT_TRUE(access.Open(longFilter.c_str()));
    EXPECT_EQ(longFilter.substr(0, 99), access.DescriptionFilter()); // kept within its field
    // Reopening did not enumerate or load again, so the count is still the one from the first
    // Open.
    EXPECT_EQ(1u, p->loadedPaths.size());
    access.Close();
    EXPECT_FALSE(access.IsOpen());
    EXPECT_EQ(0, access.OpenFlag());
    EXPECT_STREQ("", access.DescriptionFilter());
    EXPECT_EQ(nullptr, FindConfiguration(nullptr));       // profiles released
    EXPECT_EQ(0x31u, access.Snapshot().regulatoryDomain); // kept after close
    // With nothing open, neither a status refresh nor an address read can reach a driver, so both
    // fail.
    EXPECT_FALSE(access.RefreshStatus());
    uint8_t out[6];
    EXPECT_FALSE(access.ReadPermanentAddress(out));
    access.Close(); // harmless twice
}

// The formatted text is the value in hex, a space, and then a name, or "<unknown>" when the value
// has no entry.
TEST_F(AdapterAccessTest, UnknownRegulatoryDomainIsNamedUnknown) {
    RUN_AS_WINXP();
    ASSERT_TRUE(SimSetWorldValue(NX_SIM_REGULATORY_DOMAIN, 0x41));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    CString domain;
    access.FormatRegulatoryDomain(domain);
    EXPECT_STREQ("0x41 <unknown>", domain.c_str());
}

TEST_F(AdapterAccessTest, NoMatchingDescriptionLeavesTheObjectClosed) {
    RUN_AS_WINXP();
    WatchedPlatform* p = new WatchedPlatform;
    AdapterAccess access(p);
    // No candidate matched, so the strategy was never asked for a device name or an adapter load.
    EXPECT_FALSE(access.Open("VELNORA KX750 wireless adapter")); // case matters
    EXPECT_FALSE(access.IsOpen());
    EXPECT_EQ(0, p->deviceNames);
    EXPECT_TRUE(p->loadedPaths.empty());
}

TEST_F(AdapterAccessTest, SecondMatchingAdapterOpensWhenTheFirstFails) {
    RUN_AS_WINXP();
    // A second instance, enumerated after the simulated one, whose name the
    // world accepts while the simulated one's it no longer does.
    const char* guid = "{0D7C2B55-1A64-4F0B-8E2D-5C3A1B9F7E10}";
    // This subkey is enumerated after the simulated instance and carries the same description.
    std::string second = std::string(kClassKey) + "\\zz_wdtest";
    ASSERT_TRUE(RegWriteString(second, "DriverDesc", NX_SIM_ADAPTER_DESCRIPTION));
    ASSERT_TRUE(RegWriteString(second, "NetCfgInstanceID", guid));
    // Only the second instance's device name is accepted, so opening the first match fails and
    // Open moves on to the next one.
    ASSERT_TRUE(SimSetAdapterNames({std::string("\\Device\\") + guid}));
    WatchedPlatform* p = new WatchedPlatform;
    {
        AdapterAccess access(p);
        EXPECT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
        // At least two device names were built, one for each candidate tried. Only the candidate
        // that opened had its key loaded.
        EXPECT_GE(p->deviceNames, 2);
        ASSERT_EQ(1u, p->loadedPaths.size());
        EXPECT_EQ(second, p->loadedPaths[0]);
    }
    // The subkey is removed after the block closes, so the access object is destroyed first.
    RegRemoveTree(second);
}

TEST_F(AdapterAccessTest, ClassKeyWithoutSubkeysFailsWithoutOpening) {
    RUN_AS_WINXP();
    // This key is created with no subkeys, so enumeration under it yields no candidates.
    const char* empty = "SOFTWARE\\WavedeskEmptyClass";
    ASSERT_TRUE(RegCreatePath(empty));
    WatchedPlatform* p = new WatchedPlatform;
    p->classKeyOverride = empty;
    AdapterAccess access(p);
    EXPECT_FALSE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    EXPECT_FALSE(access.IsOpen());
    // No candidates means no device names.
    EXPECT_EQ(0, p->deviceNames);
    // A class key that does not exist fails the same way.
    p->classKeyOverride = "SOFTWARE\\WavedeskNoSuchClass";
    EXPECT_FALSE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    RegRemoveTree(empty);
}

TEST_F(AdapterAccessTest, NoStrategyMeansNoAdapter) {
    RUN_AS_WINXP();
    // Without a strategy there is nothing to enumerate, so Open fails.
    AdapterAccess access(nullptr);
    EXPECT_FALSE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    EXPECT_FALSE(access.IsOpen());
}

TEST_F(AdapterAccessTest, ExactLengthDriverIsRetriedOnceWithItsSize) {
    RUN_AS_WINXP();
    // This OID has no meaning in the simulation beyond the four-byte answer configured for it
    // below.
    const uint32_t oid = 0xFF123456;
    const uint8_t four[4] = {1, 2, 3, 4};
    ASSERT_TRUE(SimSetOidAnswer(oid, four, sizeof four));
    // In exact-length mode the simulated driver refuses a buffer that differs from its answer's
    // size. Query then repeats the request once with the size the driver named.
    ASSERT_TRUE(SimSetWorldValue(NX_SIM_EXACT_LENGTH, 1));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    uint32_t overhead = CountingOverhead(access);
    ASSERT_NE(0xFFFFFFFFu, overhead);

    uint8_t buffer[8] = {};
    uint32_t length = sizeof buffer;
    uint32_t before = RequestCount(access);
    EXPECT_TRUE(access.Query(oid, buffer, &length));
    // The count is two requests: the refused 8-byte try and the 4-byte retry.
    EXPECT_EQ(overhead + 2, RequestCount(access) - before);
    // The length is updated to what the driver actually returned.
    EXPECT_EQ(4u, length);
    EXPECT_EQ(0, memcmp(four, buffer, 4));
}

// The 16-byte answer cannot fit the caller's 8 bytes. Retrying with the named size would overrun
// the buffer, so Query fails after a single request.
TEST_F(AdapterAccessTest, AnswerLargerThanTheBufferFailsWithoutASecondRequest) {
    RUN_AS_WINXP();
    const uint32_t oid = 0xFF123457;
    uint8_t sixteen[16];
    memset(sixteen, 0x5A, sizeof sixteen);
    ASSERT_TRUE(SimSetOidAnswer(oid, sixteen, sizeof sixteen));
    ASSERT_TRUE(SimSetWorldValue(NX_SIM_EXACT_LENGTH, 1));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    uint32_t overhead = CountingOverhead(access);
    uint8_t buffer[8] = {};
    uint32_t length = sizeof buffer;
    uint32_t before = RequestCount(access);
    EXPECT_FALSE(access.Query(oid, buffer, &length));
    EXPECT_EQ(overhead + 1, RequestCount(access) - before);
}

TEST_F(AdapterAccessTest, FailedRefreshKeepsThePreviousSnapshotWhole) {
    RUN_AS_WINXP();
    ASSERT_TRUE(SimSetWorldValue(NX_SIM_REGULATORY_DOMAIN, 0x30));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    AdapterStatusSnapshot before = access.Snapshot();
    ASSERT_EQ(0x30u, before.regulatoryDomain);
    // A status answer the snapshot cannot hold: the query fails.
    std::vector<uint8_t> big(300, 0x77);
    // An answer of 300 bytes is larger than the snapshot can hold.
    ASSERT_TRUE(SimSetOidAnswer(NX_OID_ADAPTER_STATUS, big.data(), 300));
    EXPECT_FALSE(access.RefreshStatus());
    // The snapshot is byte-for-byte what it was before the failed refresh, with no partial copy.
    EXPECT_EQ(0, memcmp(&before, &access.Snapshot(), sizeof before));
}

TEST_F(AdapterAccessTest, ShortStatusAnswerLeavesTheRestOfTheSnapshotZero) {
    RUN_AS_WINXP();
    ASSERT_TRUE(SimSetWorldValue(NX_SIM_REGULATORY_DOMAIN, 0x30));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    ASSERT_EQ(0x30u, access.Snapshot().regulatoryDomain);
    // Here the status answer is shorter than the snapshot.
    std::vector<uint8_t> shortAnswer(100, 0x11);
    ASSERT_TRUE(SimSetOidAnswer(NX_OID_ADAPTER_STATUS, shortAnswer.data(), 100));
    ASSERT_TRUE(access.RefreshStatus());
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&access.Snapshot());
    EXPECT_EQ(0x11, raw[0]);
    EXPECT_EQ(0x11, raw[99]);
    // The bytes beyond the 100 supplied are zero rather than left over from the open-time
    // snapshot.
    for (size_t i = 100; i < sizeof(AdapterStatusSnapshot); ++i)
        ASSERT_EQ(0, raw[i]) << "byte " << i;
}

TEST_F(AdapterAccessTest, ScanNeedingRoomFor45EntriesSucceedsAtTheFourthQuery) {
    RUN_AS_WINXP();
    // Each network gets a distinct SSID and a distinct last BSSID byte, so entries can be matched
    // by position.
    std::vector<SimNetwork> nets(45);
    for (size_t i = 0; i < nets.size(); ++i) {
        nets[i].ssid = "net" + std::to_string(i);
        nets[i].bssid[5] = static_cast<uint8_t>(i);
    }
    ASSERT_TRUE(SimSetNetworks(nets));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    uint32_t overhead = CountingOverhead(access);
    NetworkScanList list;
    uint32_t before = RequestCount(access);
    // Each query that comes back too small leads to another with more room. With 45 entries the
    // fourth query is large enough, so exactly four requests are sent.
    EXPECT_TRUE(BuildNetworkScanList(access, list));
    EXPECT_EQ(overhead + 4, RequestCount(access) - before);
    // What the driver could hand back; each item decoded in order.
    ASSERT_FALSE(list.empty());
    ASSERT_LE(list.size(), 45u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(nets[i].ssid, list[i]->ssid.c_str());
}

TEST_F(AdapterAccessTest, NoNetworksInRangeGivesTrueAndAnEmptyList) {
    RUN_AS_WINXP();
    // With nothing in range, one request succeeds and the list stays empty.
    ASSERT_TRUE(SimSetNetworks({}));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    uint32_t overhead = CountingOverhead(access);
    NetworkScanList list;
    uint32_t before = RequestCount(access);
    EXPECT_TRUE(BuildNetworkScanList(access, list));
    // A single request, because an empty answer needs no larger buffer.
    EXPECT_EQ(overhead + 1, RequestCount(access) - before);
    EXPECT_TRUE(list.empty());
}

TEST_F(AdapterAccessTest, ScanOfAClosedAdapterFailsWithAnEmptyList) {
    RUN_AS_WINXP();
    AdapterAccess access(new WatchedPlatform);
    NetworkScanList list;
    // The scan fails without any request, and the list is left empty.
    EXPECT_FALSE(BuildNetworkScanList(access, list));
    EXPECT_TRUE(list.empty());
}

TEST_F(AdapterAccessTest, ScanItemsCarryTheNetworksTexts) {
    RUN_AS_WINXP();
    SimNetwork lab;
    lab.ssid = "lab";
    const uint8_t bssid[6] = {0x00, 0x0B, 0x6B, 0xAA, 0xBB, 0xCC};
    memcpy(lab.bssid, bssid, 6);
    ASSERT_TRUE(SimSetNetworks({lab}));
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    NetworkScanList list;
    ASSERT_TRUE(BuildNetworkScanList(access, list));
    ASSERT_EQ(1u, list.size());
    EXPECT_STREQ("lab", list[0]->ssid.c_str());
    // The BSSID is rendered as uppercase hex pairs joined by dashes.
    EXPECT_STREQ("00-0B-6B-AA-BB-CC", list[0]->bssidText.c_str());
}

TEST_F(AdapterAccessTest, RadioSetReachesTheDriver) {
    RUN_AS_WINXP();
    AdapterAccess access(new WatchedPlatform);
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    EXPECT_TRUE(access.SetRadio(0));
    // The state is preset to a pattern, so a query that leaves it untouched is not mistaken for 0.
    uint32_t state = 0xAAAAAAAA, length = 4;
    ASSERT_TRUE(access.Query(NX_OID_SIM_RADIO_STATE, &state, &length));
    // An all-ones reply means the simulated driver could not see the set data, so the case is
    // skipped rather than failed.
    if (state == 0xFFFFFFFF)
        GTEST_SKIP() << "the stand-in cannot read set data passed by pointer";
    EXPECT_EQ(0u, state);
    EXPECT_TRUE(access.SetRadio(1));
    ASSERT_TRUE(access.Query(NX_OID_SIM_RADIO_STATE, &state, &length));
    EXPECT_EQ(1u, state);
}

TEST_F(AdapterAccessTest, OpensOnNt4ThroughNetworkCardsAndTheServiceParameters) {
    // This case runs its child as the NT 4.0 family rather than XP.
    if (!InFamilyChild()) {
        EXPECT_EQ(0, RunTestAs("nt40"));
        return;
    }
    // The NT 4.0 profiles live under the adapter service's Parameters key.
    std::string cfgs = SimNt4ParametersKeyPath() + "\\CustomParams\\Configurations";
    // These values make "Lab" the selected profile, which Open is expected to load.
    ASSERT_TRUE(RegWriteDword(cfgs, "SelectedConfigurationIndex", 0));
    ASSERT_TRUE(RegWriteString(cfgs, "SelectedConfigurationName", "Lab"));
    ASSERT_TRUE(RegWriteString(cfgs + "\\Cfg0", "ConfigurationName", "Lab"));
    AdapterAccess access; // the strategy for the running family: NT 4.0's
    CString classKey;
    ASSERT_NE(nullptr, access.Strategy());
    ASSERT_TRUE(access.Strategy()->GetAdapterClassKey(classKey));
    // NT 4.0 enumerates adapters under NetworkCards instead of the class key.
    ASSERT_STREQ("Software\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards", classKey.c_str());
    // The protocol driver's 2000/XP service, left registered by the other
    // cases, carries the display name the NT 4.0 service wants.
    RemoveDriverService("NXPROTO");
    // The destructor runs on every way out, including GTEST_SKIP and failed ASSERTs, so the NT 4.0
    // service never outlives the case.
    struct RemoveNt4Service {
        ~RemoveNt4Service() { RemoveDriverService("NXPROTO4"); }
    } removeNt4Service;
    {
        // Whether the agent library opens adapters at all as NT 4.0 here.
        std::string device = std::string("\\Device\\") + NX_SIM_NT4_SERVICE_NAME;
        // This opens the device directly through the agent library, to learn whether this run can
        // open it at all.
        HANDLE h = W32N_OpenAdapterA(device.c_str());
        if (h == INVALID_HANDLE_VALUE || !h) {
            int error = W32N_GetLastError();
            // The profile keys are removed before skipping, because GTEST_SKIP returns from the
            // case at once.
            RegRemoveTree(SimNt4ParametersKeyPath() + "\\CustomParams");
            GTEST_SKIP() << "the agent library does not open " << device
                         << " when run as NT 4.0 (error " << error << ")";
        }
        // The probe handle is closed before Open makes its own.
        W32N_CloseAdapter(h);
    }
    ASSERT_TRUE(access.Open(NX_SIM_ADAPTER_DESCRIPTION));
    EXPECT_NE(nullptr, FindConfiguration("Lab"));
    EXPECT_EQ(0, lstrcmpiA(SimDriverFilePath().c_str(), access.Strategy()->DriverPath().c_str()))
        << access.Strategy()->DriverPath().c_str();
    EXPECT_FALSE(access.Strategy()->DriverDate().IsEmpty());
    const uint8_t defaultAddress[6] = {0x00, 0x0B, 0x6B, 0x4A, 0x21, 0x7C};
    // This address is the default the simulated NT 4.0 adapter reports, since this case sets none.
    EXPECT_EQ(0, memcmp(defaultAddress, access.Strategy()->PermanentAddress(), 6));
    access.Close();
    // Close released the profiles that Open loaded.
    EXPECT_EQ(nullptr, FindConfiguration("Lab"));
    RegRemoveTree(SimNt4ParametersKeyPath() + "\\CustomParams");
}

TEST(AdapterAccessClosed, RequestsOnAClosedObjectFail) {
    // No family child is needed, because nothing here reaches an adapter.
    AdapterAccess access(nullptr);
    uint8_t buffer[8];
    uint32_t length = sizeof buffer;
    EXPECT_FALSE(access.Query(NX_OID_ADAPTER_STATUS, buffer, &length));
    EXPECT_FALSE(access.Set(NX_OID_RADIO, buffer, 4));
    EXPECT_FALSE(access.SetRadio(1));
    EXPECT_FALSE(access.RefreshStatus());
    AdapterStatusSnapshot zero;
    memset(&zero, 0, sizeof zero);
    // A closed object's snapshot is all zero bytes.
    EXPECT_EQ(0, memcmp(&zero, &access.Snapshot(), sizeof zero));
}

TEST(AdapterAccessGlobal, ProcessWideObjectIsOneObjectWithAStrategy) {
    AdapterAccess& access = GetAdapterAccess();
    // Every call returns the same instance, which starts closed but already has a strategy for the
    // running family.
    EXPECT_EQ(&access, &GetAdapterAccess());
    EXPECT_FALSE(access.IsOpen());
    EXPECT_NE(nullptr, access.Strategy());
}
