/*
 * Moves the process into a network namespace with loopback up by asking the kernel directly, and
 * looks up bound UDP ports in the kernel's own tables. Since those tables belong to the current
 * namespace, udpPortInUse answers for the private network once enterPrivateNetwork has succeeded.
 */
#include "tests/support/privatenetwork.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

bool enterPrivateNetwork(std::string& why) {
    if (unshare(CLONE_NEWNET) != 0) {
        why = std::string("no network namespace of its own: ") + std::strerror(errno);
        return false;
    }
    // "ip link set lo up", without needing the ip program.
    int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first, so that setting IFF_UP keeps the others.
    bool up = probe >= 0 && ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(probe, SIOCSIFFLAGS, &request) == 0;
    // The reason is taken before close, which could change errno.
    if (!up) why = std::string("the loopback interface does not come up: ") + std::strerror(errno);
    if (probe >= 0) close(probe);
    return up;
}

bool udpPortInUse(int port) {
    char local[16];
    // The tables write ports as four uppercase hex digits: 1900 becomes ":076C".
    std::snprintf(local, sizeof local, ":%04X", port);
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line holds the column titles.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, address;
            fields >> slot >> address;
            // The second field is the local address, its port in the last five characters.
            if (address.size() > 5 && address.compare(address.size() - 5, 5, local) == 0) return true;
        }
    }
    return false;
}
