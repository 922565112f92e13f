/*
 * Lists, finds and reads files of the game folder. A DOS name is first resolved to its name on
 * disk, and that name is then read through readWholeFile with its size limit.
 */
#include "tools/dosline/gamefolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/dosfiles.h"
#include "platform/host/regularfile.h"

static bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> folderFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && isRegularFile(folder + "/" + name)) names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string folderFileNamed(const std::string& folder, const std::string& dosName) {
    if (dosName.empty() || dosName.find('/') != std::string::npos) return "";
    std::string path = dosHostPathIn(folder, dosName.c_str());
    if (!isRegularFile(path)) return "";
    // Cuts off the folder and one separator: for /g and /g/Doom2.wad it drops 3 characters and
    // leaves Doom2.wad.
    return path.substr(folder.size() + 1);
}

std::optional<std::string> readFolderFile(const std::string& folder, const std::string& dosName) {
    const std::string name = folderFileNamed(folder, dosName);
    if (name.empty()) return std::nullopt;
    return readWholeFile(folder + "/" + name);
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit) {
    FileBytes read = readRegularFile(path, limit);
    if (!read.ok) return std::nullopt;
    // The bytes are a member of a local, which a plain return would copy.
    return std::move(read.bytes);
}
