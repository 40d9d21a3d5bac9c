#include "installer/Lz.h"

namespace {

// Only the low 24 bits change, by the position, modulo 2^24; the top byte
// (00 forward, FF back) stays and decides, with the E8 or E9 before it,
// where the way back converts. A byte that decided against converting is
// never changed by a later conversion, so both directions see the same
// deciding bytes at every place they look.
void Convert(uint8_t* data, size_t size, bool toAbsolute) {
    size_t kept = 0; // the last deciding byte of a place not converted, plus one
    size_t i = 0;
    while (i + 5 <= size) {
        if ((data[i] & 0xFE) != 0xE8) {
            ++i;
            continue;
        }
        uint8_t top = data[i + 4];
        if ((top != 0 && top != 0xFF) || kept > i + 1) {
            kept = i + 5;
            ++i;
            continue;
        }
        uint8_t* p = data + i + 1;
        uint32_t low = p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
        // Relative to the end of the instruction.
        uint32_t next = static_cast<uint32_t>(i + 5);
        low = (toAbsolute ? low + next : low - next) & 0xFFFFFFu;
        for (int b = 0; b < 3; ++b)
            p[b] = static_cast<uint8_t>(low >> (8 * b));
        i += 5;
    }
}

} // namespace

void BranchesToAbsolute(uint8_t* data, size_t size) {
    Convert(data, size, true);
}

void BranchesToRelative(uint8_t* data, size_t size) {
    Convert(data, size, false);
}
