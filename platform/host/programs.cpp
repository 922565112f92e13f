/*
 * Finds a program by walking a colon-separated list and then the extra directories, with isProgram
 * as the test at each stop.
 */
#include "platform/host/programs.h"

#include <sys/stat.h>
#include <unistd.h>

bool isProgram(const std::string& path) {
    struct stat info;
    // access alone would let a folder through, as the execute bit of a folder means that it may be
    // searched.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string findProgram(const std::string& name, const std::string& searchPath,
                        const std::vector<std::string>& extraDirectories) {
    std::vector<std::string> directories;
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        directories.push_back(searchPath.substr(start, end - start));
        start = end + 1;
    }
    // Appended last, so a program on the search path wins.
    directories.insert(directories.end(), extraDirectories.begin(), extraDirectories.end());
    for (const std::string& directory : directories)
        if (!directory.empty() && isProgram(directory + "/" + name)) return directory + "/" + name;
    return "";
}
