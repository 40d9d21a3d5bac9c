// nxdemo: installs the simulated adapter, lists the network adapters the
// agent library finds in the registry, opens ours the way the utility does
// and prints its status. The run script shows it until the tray exists.
#include <windows.h>

#include "adapter/AdapterAccess.h"
#include "adapter/NetworkScanList.h"
#include "adapter/StatusText.h"
#include "agent/W32N.h"
#include "platform/Platform.h"
#include "platform/ResourceText.h"
#include "res/resource.h"
#include "runtime/Console.h"
#include "sim/SimControl.h"

namespace {

void ListAdapters() {
    ConsolePrint("Network adapters in %s:\n", W32N_GetNetCardRegistryPath());
    AdapterRegistryInfo info;
    DWORD error = W32N_GetFirstAdapterRegistryInfo(&info);
    // At most 64 entries are visited, so the loop ends even if the walk never reports
    // ERROR_NO_MORE_ITEMS; an entry that returns any other error is skipped without being printed.
    for (int i = 0; error != ERROR_NO_MORE_ITEMS && i < 64; ++i) {
        if (error == ERROR_SUCCESS)
            ConsolePrint("  %-36s %-36s %s\n", info.description, info.title, info.name);
        error = W32N_GetNextAdapterRegistryInfo(&info);
    }
}

void PrintStatus(AdapterAccess& access) {
    const AdapterStatusSnapshot& s = access.Snapshot();
    // The connection label takes the name column, and the SSID follows it as the value.
    ConsolePrint("  %-20s %s\n", ConnectionLabel(s.disconnected), SnapshotSsid(s).c_str());
    ConsolePrint("  %-20s %s\n", "AP MAC Address:", FormatAccessPointAddress(s.bssid).c_str());
    ConsolePrint("  %-20s %s\n", "Network Mode:", NetworkModeText(s.networkMode));
    ConsolePrint("  %-20s %s\n", "Channel/Frequency:", FormatChannelFrequency(s.channel).c_str());
    ConsolePrint("  %-20s %s\n", "Transmit Rate:", FormatRate(s.txRateMbps).c_str());
    ConsolePrint("  %-20s %s\n", "Receive Rate:", FormatRate(s.rxRateMbps).c_str());
    ConsolePrint("  %-20s %s\n", "Encryption:", EncryptionText(s.wepEnabled));
    ConsolePrint("  %-20s %s\n", "Signal Strength:", FormatSignalQuality(s.signalLevel).c_str());
    ConsolePrint("  %-20s %u / %u\n", "Packets (tx/rx):", s.txPackets, s.rxPackets);
    CString domain;
    access.FormatRegulatoryDomain(domain);
    ConsolePrint("  %-20s %s\n", "Regional Domain:", domain.c_str());
    // Strategy may return null; in that case the MAC address and driver lines are left out.
    if (CPlatform* strategy = access.Strategy()) {
        ConsolePrint("  %-20s %s\n",
                     "MAC Address:", FormatMacAddress(strategy->PermanentAddress()).c_str());
        ConsolePrint("  %-20s %s, %s\n", "Driver:", strategy->DriverVersion().c_str(),
                     strategy->DriverDate().c_str());
    }
}

void PrintNetworks(AdapterAccess& access) {
    NetworkScanList list;
    // When the scan list cannot be built, one line is printed in place of the network table.
    if (!BuildNetworkScanList(access, list)) {
        ConsolePrint("  the adapter did not answer the scan query\n");
        return;
    }
    for (const auto& item : list)
        ConsolePrint("  %-32s %s  %4s %4s\n", item->ssid.c_str(), item->bssidText.c_str(),
                     item->value56Text.c_str(), item->value44Text.c_str());
}

} // namespace

int main() {
    // Installation runs only when the simulated adapter is missing; a failed install ends the run
    // before any adapter is listed.
    if (!SimIsInstalled() && !SimInstallAdapter()) {
        ConsolePrint("could not install the simulated adapter\n");
        return 1;
    }
    ListAdapters();

    // The resource string is the adapter description that Open is given.
    CString description = LoadResourceText(IDS_ADAPTER_DESCRIPTION);
    AdapterAccess& access = GetAdapterAccess();
    if (!access.Open(description)) {
        // The error word is read straight after the failed Open, before any other agent call can
        // change it.
        ConsolePrint("\n\"%s\" did not open (error word %d)\n", description.c_str(),
                     W32N_GetLastError());
        return 1;
    }
    ConsolePrint("\nOpened \"%s\":\n", description.c_str());
    PrintStatus(access);
    ConsolePrint("\nNetworks in range:\n");
    PrintNetworks(access);
    // Close is reached only on the path where Open succeeded.
    access.Close();
    return 0;
}
