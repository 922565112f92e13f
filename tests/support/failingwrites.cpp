/*
 * Forks a child, makes writes in the game folder fail there, runs the piece and sends the outcome
 * back through a pipe. The child reads the folder itself and packs everything into length-prefixed
 * fields, which the parent takes apart in the same order: ran, why, report, file count, then a
 * name and the bytes for each file. The limits and mounts end with the child, so the test process
 * keeps its own.
 */
#include "tests/support/failingwrites.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A write may take only part of the bytes, so the rest is offered again. On an error it gives up,
// and the parent finds the fields cut short.
void writeAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Length-prefixed strings through the pipe from the child.
void putField(std::string& out, const std::string& field) { out += std::to_string(field.size()) + ":" + field; }

// Reads one field at `at` and moves past it: "5:saved" at 0 has its colon at 1 and leaves `at` at
// 7. The length comes first, so a field may hold colons, NULs or line ends. When the field is
// incomplete, `at` and `field` stay as they were.
bool takeField(const std::string& in, size_t& at, std::string& field) {
    size_t colon = in.find(':', at);
    if (colon == std::string::npos) return false;
    size_t length = std::stoul(in.substr(at, colon - at));
    if (colon + 1 + length > in.size()) return false;
    field = in.substr(colon + 1, length);
    at = colon + 1 + length;
    return true;
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Writes a file until the tmpfs has no byte left; the folder it stands in
// is not part of the game folder's listing.
void fillUp(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    static char chunk[65536];
    while (write(fd, chunk, sizeof chunk) > 0) {
    }
    // Large chunks stop when no more fits; single bytes then use up whatever a chunk left over.
    while (write(fd, chunk, 1) > 0) {
    }
    close(fd);
}

// Puts the folder on a tmpfs of its own, with the files it held, and
// fills that tmpfs. Returns why not, or "".
std::string makeFullDisk(const std::string& folder) {
    // Read before the mount, which hides the folder's own files.
    std::map<std::string, std::string> files = folderFiles(folder);
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    // Without this the new mount could spread to the host's namespace where mounts are shared.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
        return std::string("no tmpfs: ") + std::strerror(errno);
    for (const auto& [name, bytes] : files) writeFileBytes(folder + "/" + name, bytes);
    mkdir((folder + "/fill").c_str(), 0700);
    fillUp(folder + "/fill/filler");
    return "";
}

}  // namespace

// Takes regular files only: lstat does not follow links, so links are left out, as are subfolders,
// "." and "..". A folder that cannot be opened gives an empty map.
std::map<std::string, std::string> folderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir)) {
        std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        files[entry->d_name] = content.str();
    }
    closedir(dir);
    return files;
}

FailingWritesRun runWithFailingWrites(TestMachine& pc, WriteFailure failure, long room,
                                      const std::function<std::string()>& piece) {
    FailingWritesRun result;
    int channel[2];
    if (pipe(channel) != 0) {
        result.why = "no pipe";
        return result;
    }
    pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        result.why = "no fork";
        return result;
    }
    if (child == 0) {
        close(channel[0]);
        std::string why;
        if (failure == WriteFailure::fullDisk) {
            why = makeFullDisk(pc.dir);
        } else {
            // The write past the limit then fails with EFBIG instead of
            // ending the process.
            signal(SIGXFSZ, SIG_IGN);
            // The limit is on a file's size, not on the bytes written in total: with room 19, a
            // 20-byte record fails at its last byte. The pipe is no file of that kind, so the
            // report still gets through.
            rlimit limit{static_cast<rlim_t>(room), static_cast<rlim_t>(room)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) why = "no file-size limit";
        }
        std::string out;
        putField(out, why.empty() ? "1" : "0");
        putField(out, why);
        if (why.empty()) {
            std::string report;
            // An exception that left this block would carry the child on into its copy of the test
            // runner.
            try {
                report = piece();
            } catch (...) {
                report = "the piece threw";
            }
            // Has to happen in the child: a tmpfs mounted in its namespace cannot be seen by the
            // parent.
            std::map<std::string, std::string> files = folderFiles(pc.dir);
            putField(out, report);
            putField(out, std::to_string(files.size()));
            for (const auto& [name, bytes] : files) {
                putField(out, name);
                putField(out, bytes);
            }
        }
        writeAll(channel[1], out);
        // Skips exit handlers and the flushing of stdio buffers copied from the parent, whose text
        // would otherwise appear twice.
        _exit(0);
    }
    // While the parent holds a write end, its read would never reach the end of the pipe.
    close(channel[1]);
    std::string in;
    char buffer[65536];
    // Reads to the end before waiting, since a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) in.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.why = "the child process died";
        return result;
    }
    size_t at = 0;
    std::string ran, count, name, bytes;
    if (!takeField(in, at, ran) || !takeField(in, at, result.why)) {
        result.why = "no report from the child process";
        return result;
    }
    result.ran = ran == "1";
    if (!result.ran) return result;
    if (!takeField(in, at, result.report) || !takeField(in, at, count)) return result;
    for (unsigned long i = 0, n = std::stoul(count); i < n; ++i) {
        if (!takeField(in, at, name) || !takeField(in, at, bytes)) break;
        result.files[name] = bytes;
    }
    return result;
}
