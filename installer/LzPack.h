// Packing setup's payload: the packing tool's half of Lz.h, for the build
// machine only (the setup program never packs).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// The stream LzUnpack unpacks to these `size` bytes.
std::vector<uint8_t> LzPack(const uint8_t* data, size_t size);
