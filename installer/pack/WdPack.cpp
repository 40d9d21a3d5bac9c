// wdpack: appends the packed payload to the setup program (the build
// machine's half of installer/Payload.h), scripts/installer.sh's tool.
//   wdpack PROGRAM OUTPUT FOLDER FILE...
// OUTPUT is PROGRAM followed by the FILEs of FOLDER, packed. Prints the
// sizes; exit status 1 when a file cannot be read or written.
#include <stdio.h>

#include <string>
#include <vector>

#include "installer/PayloadPack.h"

namespace {

bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    out.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        fputs("usage: wdpack PROGRAM OUTPUT FOLDER FILE...\n", stderr);
        return 2;
    }
    std::vector<uint8_t> program;
    if (!ReadAll(argv[1], program)) {
        fprintf(stderr, "wdpack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<PackFile> files;
    size_t bytes = 0;
    for (int i = 4; i < argc; ++i) {
        PackFile file;
        file.name = argv[i];
        if (!ReadAll(std::string(argv[3]) + "/" + argv[i], file.bytes)) {
            fprintf(stderr, "wdpack: cannot read %s/%s\n", argv[3], argv[i]);
            return 1;
        }
        bytes += file.bytes.size();
        files.push_back(file);
    }
    std::vector<uint8_t> payload = BuildPayload(files, static_cast<uint32_t>(program.size()));
    if (payload.empty()) {
        fputs("wdpack: these files make no payload (names of 20 characters or more?)\n", stderr);
        return 1;
    }
    FILE* out = fopen(argv[2], "wb");
    bool ok = out && fwrite(program.data(), 1, program.size(), out) == program.size() &&
              fwrite(payload.data(), 1, payload.size(), out) == payload.size();
    if (out && fclose(out) != 0)
        ok = false;
    if (!ok) {
        fprintf(stderr, "wdpack: cannot write %s\n", argv[2]);
        return 1;
    }
    printf("wdpack: program %zu bytes, %zu files of %zu bytes packed into %zu\n", program.size(),
           files.size(), bytes, payload.size());
    return 0;
}
