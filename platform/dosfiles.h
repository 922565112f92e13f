// DOS files of the virtual PC, in its current directory. Names are resolved
// without regard to case. Text mode drops CR on reading, stops at Ctrl-Z and
// writes LF as CR LF; raw mode is bytes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/shortnames.h"

struct DosFile;

// The directory that stands for the DOS current directory.
void dosSetDirectory(const std::string& path);
const std::string& dosDirectory();
// The host path that a DOS name resolves to (the file DOSBox gives that
// name or alias, else an existing file of any case, else the name as given
// inside the directory).
std::string dosHostPath(const char* name);
// The same for a DOS name in another directory, with the current one left
// as it is.
std::string dosHostPathIn(const std::string& directory, const char* name);

// Modes: "rb", "wb", "rt", "wt" ("r" and "w" are text).
DosFile* dosOpen(const char* name, const char* mode);
// Writing ("wb" or "wt") that replaces the file only once it is written
// whole: the bytes go to a new file beside it, under a name that no DOS
// program can see and no existing file has, which takes the file's place
// when dosClose finds that every write and the close succeeded. Otherwise
// that new file is removed and the old one stays exactly as it was (or
// stays absent). Refused where dosOpen would refuse to write the name, and
// where the folder takes no new file. A link is followed: the file it names
// is replaced, with the permissions it had.
DosFile* dosCreateReplacing(const char* name, const char* mode);
size_t dosRead(DosFile* file, void* buffer, size_t bytes);
// Reads at most size - 1 characters, stopping after a line end, and
// returns how many it read (a NUL byte counts like any other); 0 when
// nothing could be read because the file has ended.
int dosReadLine(DosFile* file, char* buffer, int size);
// A write that fails is remembered, and dosClose reports it.
void dosWrite(DosFile* file, const void* data, size_t bytes);
void dosPuts(DosFile* file, const char* text);
void dosPrintf(DosFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool dosSeek(DosFile* file, long offset);  // from the start of the file
bool dosEof(DosFile* file);
// False when a write or the close itself failed; a file of
// dosCreateReplacing has then left the old file in place.
bool dosClose(DosFile* file);
// The files open now, as DOS counts its handles.
int dosOpenFileCount();

bool dosExists(const char* name);
bool dosDelete(const char* name);

// Find-first/next over the current directory: regular files under the DOS
// names DOSBox gives them (platform/shortnames.h), those that are valid 8.3
// names, matched without regard to case, in upper case and sorted by name.
// The host file behind each name comes with it: an alias passes to another
// file when the one it stood for is gone.
struct DosFindState {
    char name[13];
    std::string hostName;            // the file's own name in the directory
    std::vector<ShortName> matches;  // read once by find-first
    size_t next;
};
bool dosFindFirst(const char* pattern, int attributes, DosFindState* state);
bool dosFindNext(DosFindState* state);

bool dosIsValidName(const std::string& name);
