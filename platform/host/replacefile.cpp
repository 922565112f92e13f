#include "platform/host/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string reason(const std::string& what, int error) { return what + ": " + std::strerror(error); }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions a new file would get.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The process id in a hidden name of a run's own: ".kelv.dat.PID.XXXXXX"
// or ".kelv-new.PID.N", when the rest of the name is that pattern.
pid_t runOfName(const std::string& name, const std::string& stem, bool randomTail) {
    if (name.compare(0, stem.size(), stem) != 0) return 0;
    const std::size_t dot = name.find('.', stem.size());
    if (dot == std::string::npos || dot == stem.size()) return 0;
    for (std::size_t i = stem.size(); i < dot; ++i)
        if (name[i] < '0' || name[i] > '9') return 0;
    const std::string tail = name.substr(dot + 1);
    if (randomTail ? tail.size() != 6 : tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::atol(name.substr(stem.size(), dot - stem.size()).c_str()));
}

// Where the file system has no files without a name, a run killed while it
// wrote left its hidden file: the next write of that name takes it away.
void removeLeftByGoneRuns(const std::string& folder, const std::string& base) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] != '.') continue;
        pid_t run = runOfName(name, "." + base + ".", true);
        if (run == 0) run = runOfName(name, ".kelv-new.", false);
        if (run > 0 && run != getpid() && kill(run, 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

}  // namespace

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool replacingOpen(ReplacingFile& file, const std::string& path, std::string& problem) {
    file = ReplacingFile{};
    file.path = path;
    file.mode = newFileMode();
    struct stat old;
    if (lstat(path.c_str(), &old) == 0 && !S_ISLNK(old.st_mode)) {
        if (!S_ISREG(old.st_mode)) {
            problem = reason("cannot replace " + path, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
            return false;
        }
        file.mode = old.st_mode & 07777;
    }
    const std::string folder = folderOf(path);
    const std::size_t slash = path.rfind('/');
    removeLeftByGoneRuns(folder, path.substr(slash == std::string::npos ? 0 : slash + 1));
    // A file of no name vanishes by itself if the run is killed before it
    // takes its place.
    file.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file.fd < 0) {
        // A leading dot keeps the name out of every DOS listing; the run's
        // own number tells a later run whether it is still being written.
        const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
        file.temporary = folder + "/." + base + "." + std::to_string(getpid()) + ".XXXXXX";
        file.fd = mkostemp(file.temporary.data(), O_CLOEXEC);
        if (file.fd < 0) {
            problem = reason("cannot write in " + folder, errno);
            file.temporary.clear();
            return false;
        }
    }
    return true;
}

bool replacingCommit(ReplacingFile& file, std::string& problem) {
    const std::string folder = folderOf(file.path);
    bool done = fchmod(file.fd, file.mode) == 0 && fsync(file.fd) == 0;
    if (!done) problem = reason("cannot write " + file.path, errno);
    if (done && file.temporary.empty()) {
        // The file needs a name to be renamed over the old one: a hidden
        // one of this run's own.
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        const std::string stem = folder + "/.kelv-new." + std::to_string(getpid()) + ".";
        int error = EEXIST;
        for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
            const std::string name = stem + std::to_string(tries);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.temporary = name;
                error = 0;
            } else {
                error = errno;
            }
        }
        if (error != 0) {
            problem = reason("cannot write in " + folder, error);
            done = false;
        }
    }
    if (close(file.fd) != 0 && done) {
        problem = reason("cannot write " + file.path, errno);
        done = false;
    }
    file.fd = -1;
    if (done && rename(file.temporary.c_str(), file.path.c_str()) != 0) {
        problem = reason("cannot replace " + file.path, errno);
        done = false;
    }
    if (!done) {
        if (!file.temporary.empty()) unlink(file.temporary.c_str());
        return false;
    }
    // The new name itself is made to last as well.
    syncFolder(folder);
    return true;
}

void replacingAbandon(ReplacingFile& file) {
    if (file.fd >= 0) close(file.fd);
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file = ReplacingFile{};
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& problem) {
    ReplacingFile file;
    if (!replacingOpen(file, path, problem)) return false;
    if (!writeAll(file.fd, bytes.data(), bytes.size())) {
        problem = reason("cannot write " + path, errno);
        replacingAbandon(file);
        return false;
    }
    return replacingCommit(file, problem);
}
