/*
 * Opens the second TCP connection that goes with a modem connection, from either end. Both
 * functions ask the modem socket for its peer's address: the dialling side connects to that host
 * on another port, and the answering side accepts callers until one comes from that host. The
 * modem socket itself is neither read nor closed. A descriptor returned belongs to the caller.
 */
#include "tools/bridge/sidechannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as no limit at all.
int leftMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The host part of an address, IPv4 callers on a dual-stack socket taken
// as the IPv4 address they are.
bool sameHost(const sockaddr_storage& a, const sockaddr_storage& b) {
    auto host = [](const sockaddr_storage& address, in6_addr& out) {
        if (address.ss_family == AF_INET6) {
            out = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
            return true;
        }
        if (address.ss_family != AF_INET) return false;
        std::memset(&out, 0, sizeof out);
        out.s6_addr[10] = 0xff;
        out.s6_addr[11] = 0xff;
        std::memcpy(&out.s6_addr[12], &reinterpret_cast<const sockaddr_in&>(address).sin_addr, 4);
        return true;
    };
    in6_addr first{}, second{};
    // Ports are left out of the comparison, since two connections from one host normally leave
    // from different ports.
    return host(a, first) && host(b, second) && std::memcmp(&first, &second, sizeof first) == 0;
}

}  // namespace

unsigned callPortFor(unsigned modemPort) { return modemPort == 65535 ? 65534 : modemPort + 1; }

int connectSideChannel(int modem, unsigned callPort, int waitMs) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(modem, reinterpret_cast<sockaddr*>(&address), &size) != 0) return -1;
    if (address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(static_cast<uint16_t>(callPort));
    else if (address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in&>(address).sin_port = htons(static_cast<uint16_t>(callPort));
    else return -1;
    const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // The socket is non-blocking so that poll, and not the system's own much longer connect
    // timeout, limits the wait.
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t errorSize = sizeof error;
        // Becoming writable only means the attempt is over; a refusal wakes poll too, and SO_ERROR
        // tells the two apart.
        connected = poll(&waiting, 1, waitMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorSize) == 0 &&
                    error == 0;
    }
    if (!connected) {
        close(fd);
        return -1;
    }
    // The caller gets an ordinary blocking socket back.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

int acceptSideChannel(int listener, int modem, int waitMs) {
    sockaddr_storage caller{};
    socklen_t size = sizeof caller;
    if (getpeername(modem, reinterpret_cast<sockaddr*>(&caller), &size) != 0) return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // A caller can vanish between poll and accept4, and a blocking listener would then hang past
    // the deadline. The flag stays set on the listener afterwards.
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    for (;;) {
        pollfd waiting{listener, POLLIN, 0};
        // The time left is worked out anew on each pass, so callers turned away do not restart the
        // wait.
        const int ready = poll(&waiting, 1, leftMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return -1;
        sockaddr_storage from{};
        socklen_t fromSize = sizeof from;
        const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&from), &fromSize, SOCK_CLOEXEC);
        if (fd < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR)) continue;
        if (fd < 0) return -1;
        if (sameHost(from, caller)) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        close(fd);
    }
}
