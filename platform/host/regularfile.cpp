/*
 * Opens files for reading or writing and refuses anything but a regular file, with a short phrase
 * that says why. Both functions open first and then check the open descriptor with fstat, so the
 * check and the reading or truncation concern the same file even if the path is replaced
 * meanwhile. The phrases begin with a verb, so that a caller can put the path in front.
 */
#include "platform/host/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

std::string kindProblem(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

std::string errorProblem(int error) {
    std::string text = std::strerror(error);
    // The text lands in mid-sentence, so its capital goes. The cast to unsigned char is needed
    // because tolower is undefined for most negative values.
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return "cannot be opened (" + text + ")";
}

}  // namespace

FileBytes readRegularFile(const std::string& path, std::size_t limit) {
    FileBytes result;
    // Non-blocking: a FIFO opens at once, and is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.openError = errno;
        result.problem = errorProblem(errno);
        return result;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.problem = fstat(fd, &info) != 0 ? errorProblem(errno) : kindProblem(info.st_mode);
        close(fd);
        return result;
    }
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
    // Spares reading a file that is already over the bound; one of exactly limit bytes passes.
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        result.problem = tooLarge;
        close(fd);
        return result;
    }
    // The file may grow while it is read: no more than the bound is taken.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal that arrives before any data is no error, so the read is made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.problem = "cannot be read (" + std::string(std::strerror(errno)) + ")";
            close(fd);
            return result;
        }
        if (got == 0) break;
        // Tested before the append, so bytes never grows past limit.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            result.problem = tooLarge;
            close(fd);
            return result;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

int openRegularFileForWriting(const std::string& path, std::string& problem) {
    // Non-blocking: a FIFO nobody reads fails at once instead of waiting.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = errno == ENXIO ? "is a FIFO, not a regular file" : errorProblem(errno);
        return -1;
    }
    struct stat info;
    // The open does not truncate; the content is cut only here, once the file is known to be
    // regular, as || stops at the first failure.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
        problem = fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) ? kindProblem(info.st_mode) : errorProblem(errno);
        close(fd);
        return -1;
    }
    // Non-blocking was for the open alone. The caller gets a blocking descriptor and has to close
    // it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string settingFileProblem(const std::string& setting, const std::string& path, const std::string& problem) {
    return setting + "=" + path + " " + problem;
}
