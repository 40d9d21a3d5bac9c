/*
 * Checks and writes the payload trailer and directory, and unpacks the stream. ReadPayloadTrailer
 * accepts the last 32 bytes only when their sizes add up to the file's. CheckPayloadDirectory then
 * checks the directory that the trailer describes. FindPayloadEntry gives a file's offset within
 * the bytes that UnpackPayload produces.
 */
#include "installer/Payload.h"

#include <string.h>

#include "installer/Crc32.h"
#include "installer/Lz.h"

namespace {

uint32_t SealCrc(const PayloadTrailer& trailer) {
    // The CRC covers bytes 0 to 27, so the trailerCrc field is not part of its own sum.
    return Crc32(0, &trailer, offsetof(PayloadTrailer, trailerCrc));
}

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
        // Equal only when both texts end at the same character.
        if (!x)
            return true;
    }
}

} // namespace

bool ReadPayloadTrailer(const uint8_t bytes[sizeof(PayloadTrailer)], uint64_t fileSize,
                        PayloadTrailer& out) {
    memcpy(&out, bytes, sizeof out);
    if (memcmp(out.magic, WD_PAYLOAD_MAGIC, sizeof out.magic) != 0 ||
        out.trailerCrc != SealCrc(out))
        return false;
    // Computed in 64 bits, so a damaged fileCount cannot wrap the size check below.
    uint64_t directory = static_cast<uint64_t>(out.fileCount) * sizeof(PayloadEntry);
    if (out.kind == kPayloadUninstaller) {
        if (out.packedSize || out.fileCount)
            return false;
    } else if (out.kind != kPayloadSetup || out.fileCount > kPayloadMaxFiles ||
               out.packedSize == 0) {
        return false;
    }
    // For example, a 100000-byte program, a 50000-byte stream and 3 entries (96 bytes) need a file
    // of 150128 bytes.
    return static_cast<uint64_t>(out.programSize) + out.packedSize + directory +
               sizeof(PayloadTrailer) ==
           fileSize;
}

bool CheckPayloadDirectory(const PayloadTrailer& trailer, const PayloadEntry* entries,
                           uint64_t& total) {
    total = 0;
    // `entries` must hold trailer.fileCount entries.
    if (Crc32(0, entries, trailer.fileCount * sizeof(PayloadEntry)) != trailer.directoryCrc)
        return false;
    for (uint32_t i = 0; i < trailer.fileCount; ++i) {
        const PayloadEntry& e = entries[i];
        // A NUL within the 20 bytes keeps later name comparisons inside the field.
        if (!e.name[0] || !memchr(e.name, 0, sizeof e.name))
            return false;
        // Summed in 64 bits: 64 sizes of up to 4 GiB each cannot overflow.
        total += e.size;
    }
    return total <= kPayloadMaxBytes;
}

void SealPayloadTrailer(PayloadTrailer& trailer) {
    memcpy(trailer.magic, WD_PAYLOAD_MAGIC, sizeof trailer.magic);
    trailer.trailerCrc = SealCrc(trailer);
}

PayloadTrailer UninstallerTrailer(uint32_t programSize) {
    PayloadTrailer trailer;
    memset(&trailer, 0, sizeof trailer);
    trailer.kind = kPayloadUninstaller;
    trailer.programSize = programSize;
    SealPayloadTrailer(trailer);
    return trailer;
}

bool UnpackPayload(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t total) {
    if (!LzUnpack(packed, packedSize, out, total))
        return false;
    // Undoes the BranchesToAbsolute that the packer applied to the whole stream.
    BranchesToRelative(out, total);
    return true;
}

const PayloadEntry* FindPayloadEntry(const PayloadEntry* entries, uint32_t count, const char* name,
                                     size_t& offset) {
    offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (SameNameIgnoringCase(entries[i].name, name))
            return &entries[i];
        // The offset is the sum of the sizes of earlier entries, which is the file's start in the
        // unpacked bytes; with duplicate names the first one wins.
        offset += entries[i].size;
    }
    return nullptr;
}
