// Real writes that fail in the game folder: a piece of the program runs in
// a child process where the host's own write calls fail, as on a full disk
// or past a file-size limit, and the folder is read back afterwards.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "tests/support/machine.h"

enum class WriteFailure {
    // RLIMIT_FSIZE of `room` bytes: a write past that size of any file
    // fails with EFBIG.
    fileSizeLimit,
    // The folder on a tmpfs of its own (a private mount namespace) filled
    // up to the last byte: every write of data fails with ENOSPC.
    fullDisk,
};

struct FailingWritesRun {
    bool ran = false;    // false when this machine cannot make such a folder
    std::string why;     // what stopped it
    std::string report;  // what the piece returned
    // The game folder when the piece had returned: name and bytes of every
    // entry, hidden ones included.
    std::map<std::string, std::string> files;
};

// The folder's files (pc.dir) are those the piece finds; for fullDisk they
// are copied onto the full tmpfs first. The piece runs with the program's
// state as it is now, and nothing it changes comes back but its report.
FailingWritesRun runWithFailingWrites(TestMachine& pc, WriteFailure failure, long room,
                                      const std::function<std::string()>& piece);

// The files of a folder, as above.
std::map<std::string, std::string> folderFiles(const std::string& folder);
