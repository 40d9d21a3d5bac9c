// The payload setup carries after its own program, and the uninstaller's
// mark. All numbers little-endian.
//
//   setup.exe      [program][packed stream][directory][trailer]
//   uninstall.exe  [program][trailer]            (kind uninstaller, no files)
//
// The program is the very same in both: setup writes its own first
// programSize bytes, with an uninstaller's trailer, as uninstall.exe.
// The packed stream (LzModel.h) unpacks to the files one after another, in
// the directory's order, with their branch targets made absolute
// (BranchesToAbsolute over the whole); each file's CRC-32 is that of its
// bytes as they are to be written.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define WD_PAYLOAD_MAGIC "WDSETUP\x1A"

enum PayloadKind : uint32_t { kPayloadSetup = 1, kPayloadUninstaller = 2 };

// One file of the directory (32 bytes).
struct PayloadEntry {
    char name[20];  // the file name, NUL-padded; at least one NUL
    uint32_t size;  // bytes
    uint32_t crc32; // of those bytes
    uint32_t reserved;
};
static_assert(sizeof(PayloadEntry) == 32, "directory entry");
static_assert(offsetof(PayloadEntry, size) == 20, "directory entry");
static_assert(offsetof(PayloadEntry, crc32) == 24, "directory entry");

// The last 32 bytes of the file.
struct PayloadTrailer {
    char magic[8];         // WD_PAYLOAD_MAGIC
    uint32_t kind;         // PayloadKind
    uint32_t programSize;  // bytes before the packed stream
    uint32_t packedSize;   // bytes of the packed stream
    uint32_t fileCount;    // directory entries
    uint32_t directoryCrc; // CRC-32 of the directory
    uint32_t trailerCrc;   // CRC-32 of the 28 bytes before this field
};
static_assert(sizeof(PayloadTrailer) == 32, "trailer");
static_assert(offsetof(PayloadTrailer, kind) == 8, "trailer");
static_assert(offsetof(PayloadTrailer, programSize) == 12, "trailer");
static_assert(offsetof(PayloadTrailer, packedSize) == 16, "trailer");
static_assert(offsetof(PayloadTrailer, fileCount) == 20, "trailer");
static_assert(offsetof(PayloadTrailer, directoryCrc) == 24, "trailer");
static_assert(offsetof(PayloadTrailer, trailerCrc) == 28, "trailer");

// More would be no payload of ours; it bounds what a damaged trailer makes
// setup allocate.
constexpr uint32_t kPayloadMaxFiles = 64;
constexpr uint32_t kPayloadMaxBytes = 64u << 20;

// The trailer as the last 32 bytes of a file of `fileSize` bytes, checked:
// the magic, its own CRC, a known kind, and sizes that add up to the file's
// (an uninstaller has no stream and no files). False for anything else.
bool ReadPayloadTrailer(const uint8_t bytes[sizeof(PayloadTrailer)], uint64_t fileSize,
                        PayloadTrailer& out);

// The directory's bytes checked against the trailer: the CRC, names that
// end within their field and are not empty, sizes whose sum is within
// kPayloadMaxBytes. `total` is that sum.
bool CheckPayloadDirectory(const PayloadTrailer& trailer, const PayloadEntry* entries,
                           uint64_t& total);

// The trailer written at the end of an uninstaller whose program is
// `programSize` bytes.
PayloadTrailer UninstallerTrailer(uint32_t programSize);

// Finishes a trailer: magic and trailerCrc over the other fields.
void SealPayloadTrailer(PayloadTrailer& trailer);

// Unpacks the stream into `total` bytes at `out` (branch targets back to
// relative). False when it is damaged.
bool UnpackPayload(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t total);

// The entry named `name` (any case of ASCII letters), null when none.
const PayloadEntry* FindPayloadEntry(const PayloadEntry* entries, uint32_t count, const char* name,
                                     size_t& offset);
