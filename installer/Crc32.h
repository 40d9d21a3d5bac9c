// CRC-32 (the polynomial of zip and PNG, reflected, 0xEDB88320), with which
// setup checks every file it unpacks before writing it.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Continues `crc` (0 to start) over `size` bytes.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
