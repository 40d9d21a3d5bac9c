// A program that imports what older Windows lack, never shipped: the import
// check must reject it, which shows that the check can fail at all. Windows
// 95 as it comes from its disc lacks the C runtime (msvcrt.dll), the RPC
// runtime's UUID functions and CancelIo as well, and has the Unicode entry
// points (LoadLibraryW) only as stubs that fail.
#define _WIN32_WINNT 0x0600
#include <windows.h>

#include <cfgmgr32.h>
#include <dbt.h>
#include <rpc.h>
#include <setupapi.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    ULONGLONG started = GetTickCount64();
    HDEVINFO devices = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    ULONG status = 0;
    ULONG problem = 0;
    CONFIGRET answer = CM_Get_DevNode_Status(&status, &problem, 0, 0);
    DEV_BROADCAST_DEVICEINTERFACE_A filter = {};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HDEVNOTIFY notify = RegisterDeviceNotificationA(nullptr, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    UnregisterDeviceNotification(notify);
    SetupDiDestroyDeviceInfoList(devices);
    UUID uuid;
    UuidCreate(&uuid);
    CancelIo(INVALID_HANDLE_VALUE);
    HMODULE none = LoadLibraryW(L"");
    // A C runtime function of the program's own, not only of its start-up.
    int given = argc > 1 ? atoi(argv[1]) : 0;
    return static_cast<int>(started & 1) + static_cast<int>(answer) + given +
           static_cast<int>(uuid.Data1 & 1) + (none ? 1 : 0);
}
