#include "tests/support/netns.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string enterOwnNetworkNamespace() {
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("no network namespace of its own for this test (unshare -n: ") + std::strerror(errno) +
               "); it opens sockets, so it is not run";
    const pid_t child = fork();
    if (child == 0) {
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
