/*
 * Makes temporary folders whose lock shows whether their run still lives, and finds those left
 * behind. The lock is a flock on the folder's own descriptor, which the kernel drops when the
 * process ends, however it ends. makeTempFolder hands it out inside TempFolder, staleTempFolders
 * probes for it, and removeTempFolder or releaseTempFolder gives it up.
 */
#include "platform/host/tempfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

bool isPlainPath(const std::string& path) {
    for (char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return !path.empty();
}

// A hidden name while the folder is made and locked, its own name once
// the lock holds: a folder under its own name is always either locked by
// its run or left by a run that has gone.
TempFolder makeIn(const std::string& base, const std::string& prefix) {
    TempFolder folder;
    std::string making = base + "/." + prefix + ".XXXXXX";
    if (mkdtemp(making.data()) == nullptr) return folder;
    const int lock = open(making.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The last 7 characters are the dot and mkdtemp's six, so /tmp/.kelv.aB3xYz becomes
    // /tmp/kelv.aB3xYz.
    const std::string named = base + "/" + prefix + making.substr(making.size() - 7);
    // The lock belongs to the open folder and not to its name, so it survives the rename; a name
    // already taken makes the rename fail instead of replacing.
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0 ||
        renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) != 0) {
        if (lock >= 0) close(lock);
        rmdir(making.c_str());
        return folder;
    }
    folder.path = named;
    folder.lock = lock;
    return folder;
}

}  // namespace

std::string tempBase() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

TempFolder makeTempFolder(const std::string& prefix, bool plainPath) {
    const std::string base = tempBase();
    if (!plainPath || isPlainPath(base)) {
        TempFolder folder = makeIn(base, prefix);
        if (!folder.path.empty() || !plainPath) return folder;
    }
    return makeIn("/tmp", prefix);
}

std::vector<std::string> staleTempFolders(const std::string& prefix) {
    std::vector<std::string> stale;
    const std::string base = tempBase();
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) return stale;
    const std::string start = prefix + ".";
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
        const std::string path = base + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        // Getting the lock means no run holds the folder, and the close below gives it up again. A
        // folder this run holds fails the test too, since flock treats a separate open as another
        // holder.
        if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            stale.push_back(path);
        close(fd);
    }
    closedir(dir);
    return stale;
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void removeTempFolder(TempFolder& folder) {
    // Removed while still locked, so another start does not list a folder that is half deleted.
    if (!folder.path.empty()) removeTree(folder.path);
    releaseTempFolder(folder);
}

void releaseTempFolder(TempFolder& folder) {
    if (folder.lock >= 0) close(folder.lock);
    folder.lock = -1;
    folder.path.clear();
}
