/*
 * Sets up and talks to the kernel driver for the tests. DriverService registers the driver file
 * that lies beside the test program with the service manager, starts it, and on destruction stops
 * it and deletes it. OpenDriver, Control and the record helpers then send requests over an
 * overlapped handle, and each call is waited for before it returns. StandInTest's SetUp installs
 * the simulated adapter, then starts the service, then opens one handle. TearDown releases them in
 * the reverse order.
 */
#include "tests/driver/DriverSession.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "sim/SimControl.h"
#include "sim/SimWorld.h"
#include "tests/support/ChildProcess.h"

DriverService::DriverService(const char* serviceName, const char* file) {
    // The driver file is looked for in the test program's own folder: the module path is cut after
    // its last backslash and the file name is written in its place.
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    strcpy(slash + 1, file);
    scm_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm_) {
        error_ = GetLastError();
        failed_ = "OpenSCManager";
        return;
    }
    // If CreateService fails, for instance because a service of that name is already registered,
    // the existing service is opened instead. Only when both calls fail is the error kept.
    service_ = CreateServiceA(scm_, serviceName, serviceName, SERVICE_ALL_ACCESS,
                              SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                              path, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!service_)
        service_ = OpenServiceA(scm_, serviceName, SERVICE_ALL_ACCESS);
    if (!service_) {
        error_ = GetLastError();
        failed_ = "OpenService";
        return;
    }
    // Wine starts a process of its own to host each kernel driver it
    // starts; under load that process now and then ends while it starts,
    // which StartService answers with ERROR_INTERNAL_ERROR. The start is
    // said and tried once more, noted for the summary.
    for (int attempt = 0;; ++attempt) {
        // A service that is already running counts as started. A first ERROR_INTERNAL_ERROR leads
        // to one more attempt after 200 ms. Any other error, or a second failure, returns with
        // error_ and failed_ set and ok_ still false.
        if (StartServiceA(service_, 0, nullptr) || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING)
            break;
        error_ = GetLastError();
        failed_ = "StartService";
        if (error_ != ERROR_INTERNAL_ERROR || attempt > 0)
            return;
        fprintf(stderr, "StartService %s failed (error %lu); tried once more\n", serviceName,
                static_cast<unsigned long>(error_));
        NoteSecondTry(std::string("starting the service ") + serviceName, error_);
        Sleep(200);
    }
    // A failed first attempt set error_ and failed_, so they are cleared once a start succeeds.
    error_ = 0;
    failed_ = "";
    ok_ = true;
}

DriverService::~DriverService() {
    if (service_) {
        SERVICE_STATUS status;
        // The stop request's result is not checked. The loop below polls for up to 100 × 20 ms = 2
        // s, and leaves early when the status can't be read. The service is then deleted whatever
        // state it reached.
        ControlService(service_, SERVICE_CONTROL_STOP, &status);
        // Give the driver the time to unload before the next start.
        for (int i = 0; i < 100; ++i) {
            if (!QueryServiceStatus(service_, &status) || status.dwCurrentState == SERVICE_STOPPED)
                break;
            Sleep(20);
        }
        DeleteService(service_);
        CloseServiceHandle(service_);
    }
    if (scm_)
        CloseServiceHandle(scm_);
}

std::string DefaultAdapterName() {
    return std::string("\\Device\\") + NX_SIM_NET_CFG_INSTANCE_ID;
}

Handle OpenDriver(const char* device) {
    std::string path = std::string("\\\\.\\") + device;
    return Handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr));
}

DWORD Control(HANDLE h, DWORD code, const void* in, DWORD inLength, void* out, DWORD outLength,
              DWORD* returned) {
    // A manual-reset event gives GetOverlappedResult something to wait on. Handle closes it when
    // Control returns, which is after the wait.
    Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED ov = {};
    ov.hEvent = event.get();
    DWORD got = 0;
    DWORD error = 0;
    // On an overlapped handle the call may answer ERROR_IO_PENDING. The code then waits for
    // completion, so every return describes a finished request, and got holds the bytes written to
    // out.
    if (!DeviceIoControl(h, code, const_cast<void*>(in), inLength, out, outLength, &got, &ov)) {
        error = GetLastError();
        if (error == ERROR_IO_PENDING)
            error = GetOverlappedResult(h, &ov, &got, TRUE) ? 0 : GetLastError();
    }
    if (returned)
        *returned = got;
    return error;
}

DWORD BindAdapter(HANDLE h, const std::string& name) {
    // The length counts the terminating NUL: a 9-character name such as "\Device\X" is sent as 10
    // bytes.
    DWORD length = static_cast<DWORD>(name.size() + 1);
    // Select has to succeed before open is tried, and the first error ends the sequence.
    DWORD error = Control(h, NX_IOCTL_SELECT_ADAPTER, name.c_str(), length, nullptr, 0);
    if (error)
        return error;
    return Control(h, NX_IOCTL_OPEN_ADAPTER, name.c_str(), length, nullptr, 0);
}

NdisRequestRecord MakeRecord(uint32_t type, uint32_t oid, uint32_t bufferLength,
                             const void* buffer) {
    NdisRequestRecord record;
    // Zeroing clears every field that is not set below. status starts as failure, so a record the
    // driver never fills in reads as failed.
    memset(&record, 0, sizeof record);
    record.status = NX_STATUS_FAILURE;
    record.requestType = type;
    record.oid = oid;
    record.buffer = NxAddressOf(buffer);
    record.bufferLength = bufferLength;
    return record;
}

DWORD SendRecord(HANDLE h, NdisRequestRecord& record, DWORD code) {
    // The record is both the input and the output buffer, so the driver's status, bytesWritten and
    // data come back in place.
    return Control(h, code, &record, sizeof record, &record, sizeof record);
}

bool QuerySnapshot(HANDLE h, AdapterStatusSnapshot& out) {
    // No buffer is passed, so the answer arrives in the record's data. Only exactly sizeof out
    // bytes written counts as success.
    NdisRequestRecord record =
        MakeRecord(NX_REQUEST_QUERY_INFORMATION, NX_OID_ADAPTER_STATUS, sizeof out);
    if (SendRecord(h, record) != 0 || record.status != NX_STATUS_SUCCESS ||
        record.bytesWritten != sizeof out)
        return false;
    memcpy(&out, record.data, sizeof out);
    return true;
}

void StandInTest::SetUp() {
    // An ASSERT stops SetUp at the first failed step and the later steps don't run. TearDown
    // releases whatever exists.
    ASSERT_TRUE(SimInstallAdapter()) << SimLastFailure();
    service_ = std::make_unique<DriverService>();
    ASSERT_TRUE(service_->ok()) << "the stand-in's service did not start: " << service_->failed()
                                << " answered error " << service_->error();
    handle_ = OpenDriver();
    ASSERT_TRUE(handle_.valid()) << GetLastError();
}

void StandInTest::TearDown() {
    handle_.Reset();
    service_.reset();
    SimRemoveAdapter();
}
