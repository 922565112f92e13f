#include "platform/host/replacefile.h"

#include <fcntl.h>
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
    // A file of no name vanishes by itself if the run is killed before it
    // takes its place.
    file.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file.fd < 0) {
        // A leading dot keeps the name out of every DOS listing.
        const std::size_t slash = path.rfind('/');
        file.temporary = folder + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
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
