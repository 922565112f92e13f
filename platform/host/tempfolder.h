// Private folders of a run under TMPDIR (or /tmp). A run holds its folder
// locked while it lives, so that a later start can tell a folder left by a
// killed run from one still in use.
#pragma once
#include <string>
#include <vector>

struct TempFolder {
    std::string path;  // "" when none could be made
    int lock = -1;     // the folder itself, held locked
};

// TMPDIR, or /tmp when it is unset or empty.
std::string tempBase();

// A new folder <base>/<prefix>.XXXXXX, locked. With plainPath, a TMPDIR
// whose path holds other characters than letters, digits and "/._-" gives
// way to /tmp, for setups that take a path as it stands.
TempFolder makeTempFolder(const std::string& prefix, bool plainPath = false);

// This user's folders of that prefix under TMPDIR whose run has gone.
std::vector<std::string> staleTempFolders(const std::string& prefix);

// Removes a folder and everything in it; links are removed, never followed.
void removeTree(const std::string& path);

// Removes the folder and lets go of it.
void removeTempFolder(TempFolder& folder);
// Lets go of the folder and leaves it where it is.
void releaseTempFolder(TempFolder& folder);
