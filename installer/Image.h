// The running program's own file: setup's payload, or the uninstaller's mark.
#pragma once

#include <stdint.h>

#include "framework/CString.h"
#include "installer/Payload.h"

struct Job;

class SelfImage {
public:
    SelfImage() = default;
    ~SelfImage();
    SelfImage(const SelfImage&) = delete;
    SelfImage& operator=(const SelfImage&) = delete;

    // Reads the trailer, and for setup the directory and the files,
    // unpacked and each checked against its CRC-32. False when the file is
    // damaged (or is neither setup nor uninstaller).
    bool Load();

    bool IsUninstaller() const { return trailer_.kind == kPayloadUninstaller; }
    const CString& Path() const { return path_; }
    // A file of the payload (its CRC-32 checked by Load), null when absent.
    const uint8_t* File(const char* name, uint32_t& size) const;
    // The bytes the files take, for the space they need.
    uint64_t Bytes() const { return total_; }
    // The bytes of the program alone: the uninstaller's size.
    uint32_t ProgramBytes() const { return trailer_.programSize; }
    // The program with an uninstaller's trailer, as uninstall.exe.
    bool WriteUninstaller(Job& job, const char* path) const;

private:
    CString path_;
    PayloadTrailer trailer_ = {};
    PayloadEntry* entries_ = nullptr;
    uint8_t* files_ = nullptr;
    uint64_t total_ = 0;
};
