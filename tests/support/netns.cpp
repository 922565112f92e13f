/*
 * Cuts the calling process off from the machine's network and hosts file, and plays the caller for
 * a game that listens on loopback. The two setup functions return an empty string on success and
 * otherwise the reason, and their effect lasts for the life of the process and passes to its
 * children. A test therefore calls them before it starts the programs that are to be isolated.
 */
#include "tests/support/netns.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

std::string enterOwnNetworkNamespace() {
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("no network namespace of its own for this test (unshare -n: ") + std::strerror(errno) +
               "); it opens sockets, so it is not run";
    // Forked after unshare, so the child and its ip command work in the new namespace. A failure
    // from here on leaves the caller in that namespace with loopback down.
    const pid_t child = fork();
    if (child == 0) {
        // An exec returns only when it fails, so the next path is tried, and 127 tells the parent
        // that none worked.
        execlp("ip", "ip", "link", "set", "lo", "up", static_cast<char*>(nullptr));
        execl("/usr/sbin/ip", "ip", "link", "set", "lo", "up", static_cast<char*>(nullptr));
        execl("/sbin/ip", "ip", "link", "set", "lo", "up", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "loopback could not be brought up in the test's network namespace (ip link set lo up)";
    return "";
}

std::string useOwnHostsFile(const std::string& lines) {
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace of its own for this test (unshare -m: ") + std::strerror(errno) +
               "); it needs a hosts file of its own, so it is not run";
    // Mounts made here stay here, and the machine's hosts file as it is.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the test's mount namespace cannot be made private: ") + std::strerror(errno);
    char path[] = "/tmp/kelv-hosts-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::string("no file for the test's hosts: ") + std::strerror(errno);
    const bool written = write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    // mkstemp creates the file for its owner alone; programs running as other users must read it
    // too.
    fchmod(fd, 0644);
    close(fd);
    const bool mounted = written && mount(path, "/etc/hosts", nullptr, MS_BIND, nullptr) == 0;
    // Saved now, since removing the name may change errno before the message is built.
    const int error = errno;
    // The mount holds the file; its name is not needed any more.
    std::remove(path);
    if (!mounted) return std::string("the test's hosts file cannot be put in place: ") + std::strerror(error);
    return "";
}

int callWhenListening(unsigned port, int seconds) {
    // Four tries a second, as each failure pauses 250 ms: 5 seconds make 20 tries.
    for (int tries = 0; tries < seconds * 4; ++tries) {
        // A fresh socket for each try, because the state of one whose connect failed is not
        // specified.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        close(fd);
        timespec pause{0, 250 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return -1;
}

void callAsPlainPeer(unsigned port, int seconds) {
    const int fd = callWhenListening(port, seconds);
    if (fd < 0) return;
    const char endOfFile = 0x1A;
    (void)!write(fd, &endOfFile, 1);
    char buffer[256];
    // What the game sends is discarded; the loop ends when it closes the connection or the read
    // fails.
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}
