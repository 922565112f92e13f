// The PWAD reader and the per-level count of tagged files.
#pragma once
#include <cstdint>

struct WadHeader {
    char wadMagic[4];
    int32_t lumpCount;
    int32_t directoryOffset;
};

struct WadDirEntry {
    int32_t lumpOffset;
    int32_t lumpSize;
    char lumpName[8];
};

// How many tagged files replace each level, MAP01 to MAP32.
extern int16_t levelUse[32];

// Reads the file's PWAD directory and counts each MAP01 to MAP32 lump in
// levelUse: one more for each when adding (a tag), one less when not (an
// untag), then draws the marks. Returns 1 when the file is a PWAD, 0 when
// it cannot be opened or is none ("Not a valid PWAD!" is shown for the
// latter); levelUse is then unchanged.
int readPwadLevels(const char* fileName, bool adding);

// Draws the mark of every level in the WAD dialog's grid: blank for no
// tagged file, yellow for one, red for more, with "WAD level conflict!"
// shown for each level in conflict.
void drawConflictMarks();
