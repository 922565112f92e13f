// Finding the host's programs: what counts as one, and the one PATH search.
#pragma once
#include <string>
#include <vector>

// A regular file this user may run.
bool isProgram(const std::string& path);

// The first directory of a PATH-style list (then each of the extra
// directories) that holds the program; "" when none does. Empty entries of
// the list are skipped, as they would name the current directory.
std::string findProgram(const std::string& name, const std::string& searchPath,
                        const std::vector<std::string>& extraDirectories = {});
