#include "choosers/pwad.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/dosfiles.h"
#include "records/selections.h"

static_assert(sizeof(WadHeader) == 12, "the header is read as it lies in the file");
static_assert(sizeof(WadDirEntry) == 16, "a directory entry is read as it lies in the file");

namespace {

// WAD numbers are little-endian whatever the host is.
int32_t littleEndian32(const uint8_t* b) {
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// The level (1 to 32) a lump replaces, 0 for any other lump: "MAP", two
// digits of 01 to 32, then a NUL. Matched byte by byte, as a directory may
// hold millions of entries.
int levelOfLump(const uint8_t* name) {
    if (name[0] != 'M' || name[1] != 'A' || name[2] != 'P' || name[5] != 0) return 0;
    if (name[3] < '0' || name[3] > '9' || name[4] < '0' || name[4] > '9') return 0;
    int n = (name[3] - '0') * 10 + (name[4] - '0');
    return n >= 1 && n <= 32 ? n : 0;
}

constexpr size_t entrySize = sizeof(WadDirEntry);
constexpr size_t blockEntries = 4096;

// The directory is read in blocks of this many entries, the one buffer for
// every file.
uint8_t block[blockEntries * entrySize];

struct MemoryFile {
    const uint8_t* bytes;
    size_t size;
};

size_t readMemory(void* file, int64_t offset, void* buffer, size_t bytes) {
    const auto* memory = static_cast<const MemoryFile*>(file);
    if (offset < 0 || static_cast<uint64_t>(offset) >= memory->size) return 0;
    size_t got = std::min(bytes, memory->size - static_cast<size_t>(offset));
    std::memcpy(buffer, memory->bytes + offset, got);
    return got;
}

// A DOS file read from offsets; it is seeked only where the walk jumps.
struct DosWadFile {
    DosFile* file;
    int64_t position;
};

size_t readDosFile(void* file, int64_t offset, void* buffer, size_t bytes) {
    auto* wad = static_cast<DosWadFile*>(file);
    if (offset != wad->position) {
        if (offset < 0 || offset > LONG_MAX || !dosSeek(wad->file, static_cast<long>(offset))) return 0;
        wad->position = offset;
    }
    size_t got = dosRead(wad->file, buffer, bytes);
    wad->position += static_cast<int64_t>(got);
    return got;
}

}  // namespace

PwadLevels walkPwad(WadReadAt readAt, void* file) {
    PwadLevels levels{};
    uint8_t header[sizeof(WadHeader)];
    if (readAt(file, 0, header, sizeof header) != sizeof header || std::memcmp(header, "PWAD", 4) != 0) return levels;
    // The engine aborts on a file whose directory does not lie wholly
    // inside it; such a file is no PWAD to tag. Its last byte is read to
    // see that the file reaches that far.
    int64_t left = littleEndian32(header + 4);
    int64_t offset = littleEndian32(header + 8);
    const int64_t end = offset + left * static_cast<int64_t>(entrySize);
    uint8_t last;
    if (left < 0 || offset < 0 || (end > 0 && readAt(file, end - 1, &last, 1) != 1)) return levels;
    levels.isPwad = true;
    while (left > 0) {
        size_t wanted = static_cast<size_t>(std::min<int64_t>(left, blockEntries)) * entrySize;
        size_t got = readAt(file, offset, block, wanted);
        size_t whole = got / entrySize;
        for (size_t i = 0; i < whole; ++i)
            if (int level = levelOfLump(block + i * entrySize + offsetof(WadDirEntry, lumpName)))
                ++levels.lumps[level - 1];
        if (got < wanted) break;
        left -= static_cast<int64_t>(whole);
        offset += static_cast<int64_t>(got);
    }
    return levels;
}

PwadLevels walkPwadBytes(const uint8_t* bytes, size_t size) {
    MemoryFile memory{bytes, size};
    return walkPwad(readMemory, &memory);
}

// A file whose header cannot be read whole, or whose directory does not lie
// wholly inside it, is no PWAD. Should the file shrink while it is read,
// the complete entries read before its end count and reading stops there;
// the same file read again for the untag takes back exactly what its tag
// counted.
bool readPwadLevels(const char* fileName, PwadLevels* levels) {
    DosFile* file = dosOpen(fileName, "rb");
    if (!file) return false;
    DosWadFile wad{file, 0};
    *levels = walkPwad(readDosFile, &wad);
    dosClose(file);
    return true;
}

// A counter stays between 0 and the top of its range.
void countLevelUse(const PwadLevels& levels, bool adding) {
    for (int i = 0; i < 32; ++i) {
        int64_t use = levelUse[i];
        if (adding) use = std::min<int64_t>(use + levels.lumps[i], INT16_MAX);
        else use = std::max<int64_t>(use - levels.lumps[i], 0);
        levelUse[i] = static_cast<int16_t>(use);
    }
}
