// Running a program of the host and waiting for it.
#pragma once
#include <string>
#include <vector>

// Runs argv (argv[0] a path, taken as it is: no shell and no PATH search)
// in a directory with exactly this environment ("NAME=value" entries) and
// waits for it. Returns its exit status, 128 + the signal that ended it, or
// -1 when it could not be started (no such program, no such directory).
int spawnAndWait(const std::vector<std::string>& argv, const std::string& directory,
                 const std::vector<std::string>& environment);
