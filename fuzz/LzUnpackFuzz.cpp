// Setup's unpacker over any stream, asked for any number of bytes, each
// buffer exactly as large as it is (so that any access past one is
// caught); and the packer and the branch filter round trip whatever bytes
// come.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "installer/Lz.h"
#include "installer/LzPack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes: how many bytes to unpack; the rest: the stream.
    size_t wanted = data[0] | static_cast<size_t>(data[1]) << 8;
    size_t n = size - 2;
    std::unique_ptr<uint8_t[]> packed(new uint8_t[n ? n : 1]);
    memcpy(packed.get(), data + 2, n);
    std::unique_ptr<uint8_t[]> out(new uint8_t[wanted ? wanted : 1]);
    LzUnpack(packed.get(), n, out.get(), wanted);

    std::vector<uint8_t> bytes(data + 2, data + size);
    std::vector<uint8_t> stream = LzPack(bytes.data(), bytes.size());
    std::unique_ptr<uint8_t[]> again(new uint8_t[n ? n : 1]);
    FUZZ_CHECK(LzUnpack(stream.data(), stream.size(), again.get(), n));
    FUZZ_CHECK(n == 0 || memcmp(again.get(), bytes.data(), n) == 0);

    BranchesToAbsolute(bytes.data(), bytes.size());
    BranchesToRelative(bytes.data(), bytes.size());
    FUZZ_CHECK(n == 0 || memcmp(bytes.data(), data + 2, n) == 0);
    return 0;
}
