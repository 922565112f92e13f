// Replacing a file at once: the new bytes go to a file of no name (or a
// hidden one) beside it, reach the disk, and only then take its name. A
// reader sees the old file or the whole new one, never a part, and a run
// killed half-way leaves the old file as it was.
//
// A link under the name is replaced itself, never written through: a file
// of the game folder cannot make the program write somewhere else.
#pragma once
#include <sys/types.h>

#include <string>

struct ReplacingFile {
    int fd = -1;            // where the new bytes are written
    std::string path;       // the file to replace
    std::string temporary;  // the hidden name, when the file system has no files without one
    mode_t mode = 0;        // the old file's permissions, or a new file's
};

// Opens the new file. Fails with the reason when the name holds something
// else than a file or a link (a directory) or the folder takes no new file.
bool replacingOpen(ReplacingFile& file, const std::string& path, std::string& problem);
// Gives it the permissions, makes its bytes last, and puts it in place.
bool replacingCommit(ReplacingFile& file, std::string& problem);
// Drops the new file; the old one stays.
void replacingAbandon(ReplacingFile& file);

// All of the above for bytes in memory.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& problem);

// Writes all of the bytes to a descriptor; false when it would not take them.
bool writeAll(int fd, const char* data, std::size_t size);
