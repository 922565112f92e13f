// Tagging a large PWAD: a 2 GB sparse file that is all directory after its
// header, so the reader walks the whole file. The time of the tag (tagPwadLevels, as SPACE in the WAD dialog
// calls it) is set against the time of reading the same bytes in blocks
// with read(2) alone; the tag may take well under a second more. For scale,
// the cost of forming "MAP%02d" 32 times per entry is measured on a part of
// the directory and shown for the whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/boot.h"
#include "choosers/wadtag.h"
#include "platform/backend.h"
#include "platform/dosfiles.h"
#include "platform/scripted/scripted_backend.h"
#include "records/selections.h"

namespace {

constexpr int64_t fileSize = int64_t{2} << 30;
constexpr int64_t lastEntry = 12 + (fileSize - 12) / 16 * 16 - 16;

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void putLittleEndian32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The header, MAP05 as the first entry and MAP06 as the last whole one;
// everything between is a hole that reads as zeros (unnamed lumps).
bool writeSparseWad(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    putLittleEndian32(header + 4, static_cast<uint32_t>((fileSize - 12) / 16));
    putLittleEndian32(header + 8, 12);
    uint8_t first[16] = {}, last[16] = {};
    std::memcpy(first + 8, "MAP05", 6);
    std::memcpy(last + 8, "MAP06", 6);
    bool written = pwrite(fd, header, 12, 0) == 12 && pwrite(fd, first, 16, 12) == 16 &&
                   pwrite(fd, last, 16, lastEntry) == 16 && ftruncate(fd, fileSize) == 0;
    close(fd);
    return written;
}

double readDirectory(const std::string& path) {
    static std::vector<uint8_t> block(65536);
    int fd = open(path.c_str(), O_RDONLY);
    double start = seconds();
    uint64_t sum = 0;
    for (off_t at = 12;;) {
        ssize_t got = pread(fd, block.data(), block.size(), at);
        if (got <= 0) break;
        sum += block[0];
        at += got;
    }
    double took = seconds() - start;
    close(fd);
    if (sum == 42) std::printf(" ");  // keeps the reads
    return took;
}

double tag(int* result) {
    double start = seconds();
    *result = tagPwadLevels("BIG.WAD", true);
    double took = seconds() - start;
    tagPwadLevels("BIG.WAD", false);
    return took;
}

// Forming and comparing the 32 level names for each of `entries` entries.
double formattingPerEntry(int entries) {
    char name[8] = {};
    int found = 0;
    double start = seconds();
    for (int i = 0; i < entries; ++i) {
        for (int n = 1; n <= 32; ++n) {
            char mapName[8];
            std::snprintf(mapName, sizeof mapName, "MAP%02d", n);
            if (std::strncmp(name, mapName, 8) == 0) {
                ++found;
                break;
            }
        }
        name[7] = static_cast<char>(i);
    }
    double took = seconds() - start;
    if (found) std::printf(" ");
    return took / entries;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/kelv-pwad-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string dir = pattern;
    std::string path = dir + "/BIG.WAD";
    if (!writeSparseWad(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }

    ScriptedBackend scripted;
    powerOn(scripted, dir, false);

    double bestRead = 1e9, bestTag = 1e9;
    int result = 0;
    readDirectory(path);  // the first read brings the file's pages in
    for (int round = 0; round < 3; ++round) {
        bestRead = std::min(bestRead, readDirectory(path));
        bestTag = std::min(bestTag, tag(&result));
    }
    tag(&result);
    tagPwadLevels("BIG.WAD", true);
    int map05 = levelUse[4], map06 = levelUse[5];
    const int64_t wholeEntries = (fileSize - 12) / 16;
    double formatting = formattingPerEntry(1 << 20) * static_cast<double>(wholeEntries);

    std::printf("2 GB sparse PWAD, all directory (%lld entries)\n", static_cast<long long>((fileSize - 12) / 16));
    std::printf("  reading the directory with read(2):  %6.3f s\n", bestRead);
    std::printf("  tagging it (tagPwadLevels):         %6.3f s\n", bestTag);
    std::printf("  the tag's cost beyond the reading:   %6.3f s (target: well under 1 s)\n", bestTag - bestRead);
    std::printf("  forming MAP%%02d 32 times an entry:   %6.1f s for the same directory\n", formatting);
    std::printf("  result %d, MAP05 %d, MAP06 %d (expected 1, 1, 1)\n", result, map05, map06);

    backend = nullptr;
    unlink(path.c_str());
    rmdir(dir.c_str());
    return result == 1 && map05 == 1 && map06 == 1 ? 0 : 1;
}
