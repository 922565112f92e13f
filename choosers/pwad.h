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

extern int16_t levelUse[32];

int readPwadLevels(const char* fileName, int adding);
void drawConflictMarks();
