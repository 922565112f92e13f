// Files named by a setting or found in a game folder are outside input:
// only a regular file is read (a FIFO is never waited on, a device never
// read without end), and only up to a bound.
#pragma once
#include <cstddef>
#include <string>

struct FileBytes {
    bool ok = false;
    std::string bytes;
    std::string problem;  // why not, as the end of a sentence: "is a directory"
    int openError = 0;    // the errno when it could not be opened at all
};

// The whole file, when it is a regular file of at most limit bytes.
FileBytes readRegularFile(const std::string& path, std::size_t limit);

// Opens a file to write from its start (made when there is none), when it
// is a regular file or a new one: never a FIFO, a device or a directory.
// The descriptor, or -1 with the reason.
int openRegularFileForWriting(const std::string& path, std::string& problem);

// The one line that refuses a setting's file: "KELV_FONT=/dev/zero is not
// a regular file".
std::string settingFileProblem(const std::string& setting, const std::string& path, const std::string& problem);
