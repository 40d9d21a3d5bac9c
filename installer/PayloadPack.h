// Making setup's payload on the build machine (the packing tool's half of
// Payload.h).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct PackFile {
    std::string name; // as it is to be written; at most 19 characters
    std::vector<uint8_t> bytes;
};

// Everything that follows a setup program of `programSize` bytes: the
// packed stream, the directory and the trailer. Empty when a name does not
// fit or there are no files.
std::vector<uint8_t> BuildPayload(const std::vector<PackFile>& files, uint32_t programSize);
