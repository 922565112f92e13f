#include "choosers/pwad.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/dosfiles.h"
#include "ui/markup.h"
#include "ui/message.h"

static_assert(sizeof(WadHeader) == 12, "the header is read as it lies in the file");
static_assert(sizeof(WadDirEntry) == 16, "a directory entry is read as it lies in the file");

int16_t levelUse[32];

// The read buffers for every file; nothing else of a file is kept.
static WadHeader header;
static WadDirEntry entry;

// WAD numbers are little-endian whatever the host is.
static int32_t fromLittleEndian(int32_t stored) {
    uint8_t b[4];
    std::memcpy(b, &stored, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// The level (1 to 32) a lump replaces, 0 for any other lump. The name must
// be "MAPnn" and a NUL; the comparison never looks past the 8 name bytes.
static int levelOfLump(const char lumpName[8]) {
    for (int n = 1; n <= 32; ++n) {
        char mapName[8];
        std::snprintf(mapName, sizeof mapName, "MAP%02d", n);
        if (std::strncmp(lumpName, mapName, 8) == 0) return n;
    }
    return 0;
}

// A counter stops at the top of its range rather than wrap below 0.
static void countLevel(int level, bool adding) {
    int16_t& use = levelUse[level - 1];
    if (adding) {
        if (use < INT16_MAX) ++use;
    }
    else if (use > 0)
        --use;
}

// A file whose header cannot be read whole is no PWAD. In a damaged
// directory (short, past the end, unreachable offset) the complete entries
// read before the damage count and reading stops there, so the walk always
// ends within the file whatever lumpCount says; the same file read again
// for the untag takes back exactly what its tag counted.
int readPwadLevels(const char* fileName, bool adding) {
    DosFile* file = dosOpen(fileName, "rb");
    if (!file) return 0;
    std::memset(&header, 0, sizeof header);
    size_t got = dosRead(file, &header, sizeof header);
    if (got != sizeof header || std::memcmp(header.wadMagic, "PWAD", 4) != 0) {
        showMessage("Not a valid PWAD!");
        dosClose(file);
        return 0;
    }
    int32_t lumpCount = fromLittleEndian(header.lumpCount);
    int32_t directoryOffset = fromLittleEndian(header.directoryOffset);
    if (dosSeek(file, directoryOffset)) {
        for (int32_t i = 0; i < lumpCount; ++i) {
            if (dosRead(file, &entry, sizeof entry) != sizeof entry) break;
            int level = levelOfLump(entry.lumpName);
            if (level) countLevel(level, adding);
        }
    }
    dosClose(file);
    drawConflictMarks();
    return 1;
}

// The cell between the brackets of each level's grid entry.
struct MarkPosition {
    int firstIndex, lastIndex, column, rowOffset;
};
static const MarkPosition markColumns[] = {
    {0, 10, 46, 6},    // MAP01-MAP11 on rows 6-16
    {11, 21, 53, -5},  // MAP12-MAP22 on rows 6-16
    {22, 31, 60, -16}, // MAP23-MAP32 on rows 6-15
};

void drawConflictMarks() {
    static const char usedMark[] = "~14~\xFE";
    static const char conflictMark[] = "~12~\xFE";
    consoleSetForeground(7);
    consoleSetBackground(1);
    for (const MarkPosition& group : markColumns) {
        for (int i = group.firstIndex; i <= group.lastIndex; ++i) {
            const char* mark = " ";
            if (levelUse[i] == 1) mark = usedMark;
            if (levelUse[i] > 1) {
                showMessage("WAD level conflict!");
                mark = conflictMark;
            }
            // A message box returns on background 1, so the marks after it
            // stay on the dialog's blue.
            drawMarkup(group.column, i + group.rowOffset, mark, 0, 0);
        }
    }
}
