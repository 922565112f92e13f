// Any file can be listed as a WAD: the directory walk must end promptly,
// stay within its buffers, and count exactly what a plain reading of the
// format counts, one entry at a time with each level's name formed and
// compared as text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "choosers/pwad.h"

namespace {

int32_t littleEndian32(const uint8_t* b) {
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

struct MapNames {
    char names[33][8];
    MapNames() {
        for (int n = 1; n <= 32; ++n) std::snprintf(names[n], sizeof names[n], "MAP%02d", n);
    }
};

PwadLevels plainReading(const uint8_t* data, size_t size) {
    static const MapNames map;
    PwadLevels levels{};
    if (size < 12 || std::memcmp(data, "PWAD", 4) != 0) return levels;
    int64_t lumpCount = littleEndian32(data + 4);
    int64_t directoryOffset = littleEndian32(data + 8);
    // A directory that does not lie wholly inside the file makes it no PWAD.
    if (lumpCount < 0 || directoryOffset < 0 || directoryOffset + 16 * lumpCount > static_cast<int64_t>(size))
        return levels;
    levels.isPwad = true;
    for (int64_t i = 0; i < lumpCount; ++i) {
        int64_t at = directoryOffset + 16 * i;
        if (at < 0 || at + 16 > static_cast<int64_t>(size)) break;
        const char* lumpName = reinterpret_cast<const char*>(data + at + 8);
        for (int n = 1; n <= 32; ++n) {
            if (std::strncmp(lumpName, map.names[n], 8) == 0) {
                ++levels.lumps[n - 1];
                break;
            }
        }
    }
    return levels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PwadLevels walked = walkPwadBytes(data, size);
    PwadLevels expected = plainReading(data, size);
    if (walked.isPwad != expected.isPwad) std::abort();
    for (int i = 0; i < 32; ++i)
        if (walked.lumps[i] != expected.lumps[i]) std::abort();
    return 0;
}
