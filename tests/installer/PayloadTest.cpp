/*
 * Tests the setup payload format. BuildPayload packs named files to follow a program of
 * kProgramSize bytes. The trailer fills the file's last bytes, the packed data starts right after
 * the program, and the directory of entries follows the packed data. The tests read a file back
 * the way a setup would: trailer, then directory check, then unpacking, then a lookup of each file
 * by name. They also show that the trailer and directory checks refuse sizes, kinds, magic, names
 * and CRCs that don't agree.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "installer/Crc32.h"
#include "installer/Payload.h"
#include "installer/PayloadPack.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t kProgramSize = 4096;

std::vector<PackFile> Files() {
    // The files are 30000, 5000 and 0 bytes, so the unpacked total is 35000.
    std::vector<PackFile> files(3);
    files[0].name = "wavedesk.exe";
    for (int i = 0; i < 30000; ++i)
        files[0].bytes.push_back(static_cast<uint8_t>(i % 251 == 0 ? 0xE8 : i * 7));
    files[1].name = "NXPROTO4.SYS";
    files[1].bytes.assign(5000, 0x33);
    files[2].name = "nxsim.exe"; // an empty file is a file too
    return files;
}

// A setup file as the packing tool writes it: program, then payload.
Bytes SetupFile(const std::vector<PackFile>& files) {
    // Filler bytes stand for the program, whose size only sets where the payload begins.
    Bytes file(kProgramSize, 0x4D);
    Bytes payload = BuildPayload(files, kProgramSize);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

bool Trailer(const Bytes& file, PayloadTrailer& trailer) {
    // The trailer is the last sizeof trailer bytes. The whole file size is passed so the reader
    // can check it against the sizes the trailer records.
    return ReadPayloadTrailer(file.data() + file.size() - sizeof trailer, file.size(), trailer);
}

void Reseal(Bytes& file) {
    // After a field is changed, resealing recomputes the trailer's own CRC and writes the magic
    // again, so only the check under test can refuse the result.
    PayloadTrailer trailer;
    memcpy(&trailer, file.data() + file.size() - sizeof trailer, sizeof trailer);
    SealPayloadTrailer(trailer);
    memcpy(file.data() + file.size() - sizeof trailer, &trailer, sizeof trailer);
}

// A field of the trailer (which lies at any alignment in the file).
uint32_t Field(const Bytes& file, size_t offset) {
    uint32_t value;
    memcpy(&value, file.data() + file.size() - sizeof(PayloadTrailer) + offset, sizeof value);
    return value;
}

void SetField(Bytes& file, size_t offset, uint32_t value) {
    memcpy(file.data() + file.size() - sizeof(PayloadTrailer) + offset, &value, sizeof value);
}

} // namespace

TEST(Payload, Crc32IsTheZipOne) {
    // The second call feeds the first CRC in as the starting value, which shows that split input
    // gives the same CRC as the whole.
    EXPECT_EQ(0xCBF43926u, Crc32(0, "123456789", 9));
    EXPECT_EQ(0xCBF43926u, Crc32(Crc32(0, "1234", 4), "56789", 5));
}

TEST(Payload, SetupFileReadsBackFileByFile) {
    std::vector<PackFile> files = Files();
    Bytes file = SetupFile(files);
    PayloadTrailer trailer;
    ASSERT_TRUE(Trailer(file, trailer));
    EXPECT_EQ(kPayloadSetup, trailer.kind);
    EXPECT_EQ(kProgramSize, trailer.programSize);
    ASSERT_EQ(3u, trailer.fileCount);

    std::vector<PayloadEntry> entries(trailer.fileCount);
    // The directory sits at programSize + packedSize and holds one PayloadEntry per file.
    memcpy(entries.data(), file.data() + trailer.programSize + trailer.packedSize,
           entries.size() * sizeof(PayloadEntry));
    uint64_t total = 0;
    // CheckPayloadDirectory checks the directory against the trailer and sums the entry sizes into
    // total.
    ASSERT_TRUE(CheckPayloadDirectory(trailer, entries.data(), total));
    EXPECT_EQ(35000u, total);
    Bytes unpacked(total);
    ASSERT_TRUE(UnpackPayload(file.data() + trailer.programSize, trailer.packedSize,
                              unpacked.data(), unpacked.size()));
    // All files unpack into one buffer in directory order, and FindPayloadEntry gives each file's
    // offset into it.
    for (const PackFile& packed : files) {
        size_t offset = 0;
        const PayloadEntry* entry =
            FindPayloadEntry(entries.data(), trailer.fileCount, packed.name.c_str(), offset);
        ASSERT_NE(nullptr, entry) << packed.name;
        ASSERT_EQ(packed.bytes.size(), entry->size) << packed.name;
        EXPECT_EQ(packed.bytes, Bytes(unpacked.begin() + static_cast<long>(offset),
                                      unpacked.begin() + static_cast<long>(offset + entry->size)))
            << packed.name;
        EXPECT_EQ(Crc32(0, packed.bytes.data(), packed.bytes.size()), entry->crc32);
    }
    size_t offset = 0;
    // Names are found in any case. The second file follows the 30000 bytes of the first, so its
    // offset is 30000.
    EXPECT_NE(nullptr, FindPayloadEntry(entries.data(), 3, "NXproto4.sys", offset));
    EXPECT_EQ(30000u, offset);
    EXPECT_EQ(nullptr, FindPayloadEntry(entries.data(), 3, "NXLIB32.dll", offset));
}

TEST(Payload, TrailerRefusesWhatDoesNotAddUp) {
    Bytes file = SetupFile(Files());
    PayloadTrailer trailer;
    ASSERT_TRUE(Trailer(file, trailer));

    Bytes longer = file;
    // A byte added at the front changes only the file size, which then no longer agrees with the
    // trailer's sizes.
    longer.insert(longer.begin(), 0);
    EXPECT_FALSE(Trailer(longer, trailer)) << "a byte more before it";

    Bytes changed = file;
    // Raising packedSize by 1 first fails the trailer's CRC. After resealing, the sizes still
    // don't add up to the file's length.
    SetField(changed, offsetof(PayloadTrailer, packedSize),
             Field(changed, offsetof(PayloadTrailer, packedSize)) + 1);
    EXPECT_FALSE(Trailer(changed, trailer)) << "a field changed, its CRC not";
    Reseal(changed);
    EXPECT_FALSE(Trailer(changed, trailer)) << "sizes that do not add up";

    Bytes kind = file;
    SetField(kind, offsetof(PayloadTrailer, kind), 7);
    Reseal(kind);
    EXPECT_FALSE(Trailer(kind, trailer)) << "an unknown kind";

    Bytes magic = file;
    // The first trailer byte belongs to the magic. It is changed, resealed (which restores it) and
    // changed again, so only the magic is wrong.
    magic[magic.size() - sizeof trailer] = 'X';
    Reseal(magic); // sealing writes the magic again
    magic[magic.size() - sizeof trailer] = 'X';
    EXPECT_FALSE(Trailer(magic, trailer)) << "another magic";

    // An uninstaller is the program followed by a bare trailer with no packed data and no
    // directory. A file count of 1 is refused for it.
    Bytes uninstaller(kProgramSize, 0x4D);
    PayloadTrailer mark = UninstallerTrailer(kProgramSize);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&mark);
    uninstaller.insert(uninstaller.end(), bytes, bytes + sizeof mark);
    ASSERT_TRUE(Trailer(uninstaller, trailer));
    EXPECT_EQ(kPayloadUninstaller, trailer.kind);
    SetField(uninstaller, offsetof(PayloadTrailer, fileCount), 1);
    Reseal(uninstaller);
    EXPECT_FALSE(Trailer(uninstaller, trailer)) << "an uninstaller with files";
}

TEST(Payload, DirectoryRefusesDamagedEntries) {
    Bytes file = SetupFile(Files());
    PayloadTrailer trailer;
    ASSERT_TRUE(Trailer(file, trailer));
    std::vector<PayloadEntry> entries(trailer.fileCount);
    memcpy(entries.data(), file.data() + trailer.programSize + trailer.packedSize,
           entries.size() * sizeof(PayloadEntry));
    uint64_t total = 0;

    std::vector<PayloadEntry> size = entries;
    // An entry changed without a new directory CRC fails on that CRC.
    size[1].size += 1;
    EXPECT_FALSE(CheckPayloadDirectory(trailer, size.data(), total)) << "its CRC";

    // Sound CRCs over unsound entries.
    auto sealed = [&](std::vector<PayloadEntry> damaged) {
        PayloadTrailer t = trailer;
        t.directoryCrc = Crc32(0, damaged.data(), damaged.size() * sizeof(PayloadEntry));
        return CheckPayloadDirectory(t, damaged.data(), total);
    };
    std::vector<PayloadEntry> unended = entries;
    // The name fills its whole field with no terminating NUL.
    memset(unended[0].name, 'A', sizeof unended[0].name);
    EXPECT_FALSE(sealed(unended)) << "a name without its end";
    std::vector<PayloadEntry> unnamed = entries;
    memset(unnamed[2].name, 0, sizeof unnamed[2].name);
    EXPECT_FALSE(sealed(unnamed)) << "no name";
    std::vector<PayloadEntry> huge = entries;
    // With the other files added, the total becomes kPayloadMaxBytes + 5000, which is over the
    // limit.
    huge[0].size = kPayloadMaxBytes;
    EXPECT_FALSE(sealed(huge)) << "more than a payload holds";
    EXPECT_TRUE(sealed(entries));
}

TEST(Payload, NamesThatDoNotFitMakeNoPayload) {
    std::vector<PackFile> files = Files();
    // A name of 20 characters doesn't fit but one of 19 does, and an empty file list makes no
    // payload.
    files[1].name = std::string(20, 'N');
    EXPECT_TRUE(BuildPayload(files, kProgramSize).empty());
    files[1].name = std::string(19, 'N');
    EXPECT_FALSE(BuildPayload(files, kProgramSize).empty());
    EXPECT_TRUE(BuildPayload({}, kProgramSize).empty());
}
