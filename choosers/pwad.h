// The PWAD reader: the levels a file replaces, and their count in levelUse
// (records/selections.h).
#pragma once
#include <cstddef>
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

// What the walk of one file found.
struct PwadLevels {
    bool isPwad;         // a whole 12-byte header carrying "PWAD"
    uint32_t lumps[32];  // the lumps of MAP01 to MAP32 in its directory
};

// Reads up to `bytes` bytes of a file from `offset` into `buffer` and
// returns how many it got: fewer at the end of the file, 0 where there is
// nothing to read.
using WadReadAt = size_t (*)(void* file, int64_t offset, void* buffer, size_t bytes);

// The walk of a file's directory, apart from opening it and drawing: the
// header, then lumpCount entries from directoryOffset, read in large
// blocks. A lumpCount of 0 or less reads no entry; a directory cut short by
// the end of the file (or an offset outside it) counts the whole entries
// before that point. A level lump is named "MAP01" to "MAP32" and a NUL;
// the bytes after the NUL do not matter.
PwadLevels walkPwad(WadReadAt readAt, void* file);
// The same walk over a whole file held in memory.
PwadLevels walkPwadBytes(const uint8_t* bytes, size_t size);

// Opens the DOS file and walks it into *levels (levels->isPwad says whether
// it is a PWAD); false, with *levels untouched, when it cannot be opened.
bool readPwadLevels(const char* fileName, PwadLevels* levels);

// Counts each MAP01 to MAP32 lump of the walk in levelUse: one more for
// each when adding (a tag), one less, never below 0, when not (an untag).
void countLevelUse(const PwadLevels& levels, bool adding);
