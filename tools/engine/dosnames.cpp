/*
 * Finds files of the game folder by their DOS names and lists its regular files. The lookup leaves
 * the matching of names to the platform's DOS file code and checks that the result is a regular
 * file.
 */
#include "tools/engine/dosnames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

#include "platform/dosfiles.h"

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

static bool isRegularFile(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a regular file counts and a dangling one does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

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
    // dosHostPath is handed only the name, so the folder has to be set before it.
    dosSetDirectory(folder);
    std::string path = dosHostPath(dosName.c_str());
    // A name that leads to a directory or to nothing ends here.
    if (!isRegularFile(path)) return "";
    return path.substr(folder.size() + 1);
}
