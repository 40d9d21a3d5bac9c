/*
 * Builds what follows a setup program. It concatenates the files, makes their branch targets
 * absolute and LZ-packs the result. It then appends the raw directory and a sealed trailer, in the
 * layout that ReadPayloadTrailer and CheckPayloadDirectory accept.
 */
#include "installer/PayloadPack.h"

#include <string.h>

#include "installer/Crc32.h"
#include "installer/Lz.h"
#include "installer/LzPack.h"
#include "installer/Payload.h"

std::vector<uint8_t> BuildPayload(const std::vector<PackFile>& files, uint32_t programSize) {
    if (files.empty() || files.size() > kPayloadMaxFiles)
        return {};
    std::vector<uint8_t> stream;
    std::vector<PayloadEntry> directory;
    for (const PackFile& file : files) {
        PayloadEntry entry;
        memset(&entry, 0, sizeof entry);
        // At most 19 characters, so each 20-byte name keeps at least one NUL.
        if (file.name.empty() || file.name.size() >= sizeof entry.name)
            return {};
        memcpy(entry.name, file.name.data(), file.name.size());
        entry.size = static_cast<uint32_t>(file.bytes.size());
        // The CRC is taken before BranchesToAbsolute, so it matches the bytes as they are written
        // after unpacking.
        entry.crc32 = Crc32(0, file.bytes.data(), file.bytes.size());
        directory.push_back(entry);
        stream.insert(stream.end(), file.bytes.begin(), file.bytes.end());
    }
    // Checked over the whole stream, which also keeps each entry's size within 32 bits.
    if (stream.size() > kPayloadMaxBytes)
        return {};
    BranchesToAbsolute(stream.data(), stream.size());
    std::vector<uint8_t> out = LzPack(stream.data(), stream.size());

    PayloadTrailer trailer;
    memset(&trailer, 0, sizeof trailer);
    trailer.kind = kPayloadSetup;
    trailer.programSize = programSize;
    trailer.packedSize = static_cast<uint32_t>(out.size());
    trailer.fileCount = static_cast<uint32_t>(directory.size());
    // The CRC covers exactly the entry bytes appended after the packed stream below.
    trailer.directoryCrc = Crc32(0, directory.data(), directory.size() * sizeof(PayloadEntry));
    SealPayloadTrailer(trailer);

    const uint8_t* d = reinterpret_cast<const uint8_t*>(directory.data());
    out.insert(out.end(), d, d + directory.size() * sizeof(PayloadEntry));
    const uint8_t* t = reinterpret_cast<const uint8_t*>(&trailer);
    out.insert(out.end(), t, t + sizeof trailer);
    return out;
}
