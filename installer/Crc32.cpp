#include "installer/Crc32.h"

namespace {

// Made on first use rather than stored: the setup program is not
// compressed, and the table would be a kilobyte of it.
struct Table {
    uint32_t entry[256];
    bool made;
};
Table table; // zero before the program starts: nothing runs to make it

const uint32_t* CrcTable() {
    if (!table.made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table.entry[i] = c;
        }
        table.made = true;
    }
    return table.entry;
}

} // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    const uint32_t* table = CrcTable();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
