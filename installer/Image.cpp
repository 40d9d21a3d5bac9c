/*
 * Reads the program's own file, laid out as the program's bytes, then the packed payload, then the
 * directory, with a trailer at the very end. Load reads and checks the trailer. For setup it then
 * reads the directory from behind the payload, has it checked, which yields the unpacked total,
 * unpacks the payload and verifies each file's CRC-32. File serves slices of the unpacked bytes,
 * and WriteUninstaller copies the program part with a fresh trailer; both rely on a successful
 * Load.
 */
#include "installer/Image.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "installer/Crc32.h"
#include "installer/System.h"

namespace {

bool ReadAt(HANDLE file, uint32_t offset, void* out, uint32_t size) {
    DWORD got = 0;
    // SetFilePointer returns the new position's low 32 bits, so the seek counts only when it lands
    // on `offset`; a short read fails too.
    return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
           ReadFile(file, out, size, &got, nullptr) && got == size;
}

} // namespace

SelfImage::~SelfImage() {
    free(entries_);
    free(files_);
}

bool SelfImage::Load() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (!length || length >= sizeof path)
        return false;
    path_ = path;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = false;
    uint8_t* packed = nullptr;
    DWORD size = GetFileSize(file, nullptr);
    uint8_t bytes[sizeof(PayloadTrailer)];
    if (size != INVALID_FILE_SIZE && size >= sizeof bytes &&
        ReadAt(file, size - sizeof bytes, bytes, sizeof bytes) &&
        ReadPayloadTrailer(bytes, size, trailer_)) {
        if (IsUninstaller()) {
            ok = true;
        } else {
            uint32_t directoryBytes = trailer_.fileCount * sizeof(PayloadEntry);
            entries_ = static_cast<PayloadEntry*>(malloc(directoryBytes));
            packed = static_cast<uint8_t*>(malloc(trailer_.packedSize));
            // The directory is read and checked before the payload, and CheckPayloadDirectory sets
            // total_. files_ gets at least one byte, so an empty payload still has a non-null
            // buffer.
            ok = entries_ && packed &&
                 ReadAt(file, trailer_.programSize + trailer_.packedSize, entries_,
                        directoryBytes) &&
                 CheckPayloadDirectory(trailer_, entries_, total_) &&
                 ReadAt(file, trailer_.programSize, packed, trailer_.packedSize) &&
                 (files_ = static_cast<uint8_t*>(malloc(total_ ? total_ : 1))) != nullptr &&
                 UnpackPayload(packed, trailer_.packedSize, files_, total_);
            // Every file checked before any is written.
            const uint8_t* at = files_;
            // The files lie one after another in directory order: with sizes 10 and 20, the second
            // starts 10 bytes in.
            for (uint32_t i = 0; ok && i < trailer_.fileCount; ++i) {
                ok = Crc32(0, at, entries_[i].size) == entries_[i].crc32;
                at += entries_[i].size;
            }
        }
    }
    // Only the packed copy is freed here; entries_ and files_ stay for File and are freed by the
    // destructor.
    free(packed);
    CloseHandle(file);
    return ok;
}

const uint8_t* SelfImage::File(const char* name, uint32_t& size) const {
    size_t offset = 0;
    const PayloadEntry* entry = FindPayloadEntry(entries_, trailer_.fileCount, name, offset);
    if (!entry)
        return nullptr;
    size = entry->size;
    return files_ + offset;
}

bool SelfImage::WriteUninstaller(Job& job, const char* path) const {
    HANDLE file = CreateFileA(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    uint32_t programSize = trailer_.programSize;
    // Only the program's bytes plus a trailer are copied, so the payload and directory are left
    // out of the written file.
    uint8_t* bytes = static_cast<uint8_t*>(malloc(programSize + sizeof(PayloadTrailer)));
    bool ok = bytes && ReadAt(file, 0, bytes, programSize);
    CloseHandle(file);
    if (ok) {
        PayloadTrailer trailer = UninstallerTrailer(programSize);
        memcpy(bytes + programSize, &trailer, sizeof trailer);
        ok = WriteWholeFile(job, path, bytes, programSize + sizeof trailer);
    }
    free(bytes);
    return ok;
}
