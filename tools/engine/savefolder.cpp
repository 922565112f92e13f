#include "tools/engine/savefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "tools/dosline/doswords.h"
#include "tools/dosline/gamefolder.h"

bool isSaveGameName(const std::string& name) {
    const std::string head = "doomsav", tail = ".dsg";
    if (name.size() <= head.size() + tail.size()) return false;
    if (!sameNameIgnoringCase(name.substr(0, head.size()), head)) return false;
    if (!sameNameIgnoringCase(name.substr(name.size() - tail.size()), tail)) return false;
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

static std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

static std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

static bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& problem) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string temporary = dir + "/.kelv-engine.XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        problem = reason("cannot write in " + dir);
        return false;
    }
    // The new file gets the old one's permissions, or those of a new file.
    struct stat old;
    mode_t mode;
    if (stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool written = writeAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (!written) problem = reason("cannot write " + temporary);
    if (close(fd) != 0 && written) {
        problem = reason("cannot write " + temporary);
        written = false;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        problem = reason("cannot replace " + path);
        written = false;
    }
    if (!written) {
        unlink(temporary.c_str());
        return false;
    }
    // The new name itself is made to last as well.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

bool openSaveFolder(SaveFolder& saves, const std::string& gameFolder, std::string& problem) {
    saves.gameFolder = gameFolder;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelv-engine-saves.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::string parent = pattern.substr(0, pattern.rfind('/'));
        problem = reason("cannot make a folder for the engine's saved games in " + parent);
        return false;
    }
    saves.path = pattern;
    for (const std::string& name : folderFiles(gameFolder)) {
        if (!isSaveGameName(name)) continue;
        // Of two files for one slot, the one the program reads.
        std::string engineName = lowerCase(name);
        if (folderFileNamed(gameFolder, engineName) != name) continue;
        const std::optional<std::string> bytes = readWholeFile(gameFolder + "/" + name);
        if (!bytes) continue;
        std::ofstream out(saves.path + "/" + engineName, std::ios::binary);
        out << *bytes;
        if (!out.flush()) {
            problem = reason("cannot copy " + name + " to " + saves.path);
            return false;
        }
        saves.inGameFolder[engineName] = *bytes;
    }
    return true;
}

bool copySaveBack(SaveFolder& saves, const std::string& engineName, std::string& problem) {
    const std::optional<std::string> bytes = readWholeFile(saves.path + "/" + engineName);
    if (!bytes) return true;
    auto known = saves.inGameFolder.find(engineName);
    if (known != saves.inGameFolder.end() && known->second == *bytes) return true;
    // An existing file of that slot, in whatever case, is the one replaced.
    std::string target = folderFileNamed(saves.gameFolder, engineName);
    if (target.empty()) target = engineName;
    if (!replaceFile(saves.gameFolder + "/" + target, *bytes, problem)) return false;
    saves.inGameFolder[engineName] = *bytes;
    return true;
}

std::vector<std::string> copyAllSavesBack(SaveFolder& saves) {
    std::vector<std::string> problems;
    for (const std::string& name : folderFiles(saves.path)) {
        if (!isSaveGameName(name)) continue;
        std::string problem;
        if (!copySaveBack(saves, name, problem)) {
            problems.push_back(problem);
            saves.keep = true;
        }
    }
    return problems;
}

void closeSaveFolder(SaveFolder& saves) {
    if (saves.path.empty() || saves.keep) return;
    if (DIR* dir = opendir(saves.path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((saves.path + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(saves.path.c_str());
}
