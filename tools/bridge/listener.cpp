#include "tools/bridge/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// One try at every address of the host, each given the time that is left.
int connectOnce(const std::string& host, unsigned port, Clock::time_point deadline) {
    addrinfo hints{};
    // A name with only IPv6 addresses is reached as well: the bridge, not
    // DOSBox, holds this connection.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    int connected = -1;
    for (addrinfo* address = found; address != nullptr && connected < 0; address = address->ai_next) {
        const int fd =
            socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            connected = fd;
            break;
        }
        if (errno == EINPROGRESS) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd waiting{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (left > 0 && poll(&waiting, 1, static_cast<int>(left)) == 1 &&
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                connected = fd;
                break;
            }
        }
        close(fd);
    }
    freeaddrinfo(found);
    if (connected >= 0) fcntl(connected, F_SETFL, fcntl(connected, F_GETFL) & ~O_NONBLOCK);
    return connected;
}

// Writes all of a buffer; false when the other end has gone or the relay
// is told to stop. A side that stops reading holds the relay only until
// then: it waits for room or for the stop, never in the send itself.
bool sendAll(int fd, int stop, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room[2] = {{fd, POLLOUT, 0}, {stop, POLLIN, 0}};
            if (poll(room, 2, -1) < 0 && errno != EINTR) return false;
            if (room[1].revents != 0) return false;
            continue;
        }
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

bool loopbackPeerIsOurs(int fd) {
    sockaddr_in mine{}, theirs{};
    socklen_t size = sizeof mine;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &size) != 0 || mine.sin_family != AF_INET) return false;
    size = sizeof theirs;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &size) != 0 || theirs.sin_family != AF_INET) return false;
    // The kernel's table of TCP sockets names the owner of the other end:
    // its local address is our peer's, its remote address ours.
    FILE* table = std::fopen("/proc/net/tcp", "r");
    if (!table) return false;
    char line[512];
    bool ours = false;
    while (std::fgets(line, sizeof line, table)) {
        unsigned localAddress, localPort, remoteAddress, remotePort, state;
        unsigned long uid;
        if (std::sscanf(line, " %*u: %8X:%4X %8X:%4X %2X %*x:%*x %*x:%*x %*x %lu", &localAddress, &localPort,
                        &remoteAddress, &remotePort, &state, &uid) != 6)
            continue;
        // Addresses stand there as the kernel stores them (network order
        // read as a number), ports as plain numbers.
        if (localAddress == theirs.sin_addr.s_addr && localPort == ntohs(theirs.sin_port) &&
            remoteAddress == mine.sin_addr.s_addr && remotePort == ntohs(mine.sin_port)) {
            ours = uid == geteuid();
            break;
        }
    }
    std::fclose(table);
    return ours;
}

namespace {

// Waits on the stop pipe for the pause between two tries; false when the
// relay is told to stop.
bool pauseUnlessStopped(const Relay* relay) {
    pollfd stop{relay->stopPipe[0], POLLIN, 0};
    for (;;) {
        const int ready = poll(&stop, 1, retryMilliseconds);
        if (ready == 0) return true;
        if (ready > 0 || errno != EINTR) return false;
    }
}

// Whether DOSBox's game still sends to a peer that has gone: bytes that
// come after the moment its last ones may take to leave.
bool stillCallsItsPeer(int local, int stop) {
    const Clock::time_point gone = Clock::now();
    const Clock::time_point settled = gone + std::chrono::milliseconds(peerGoneSettleMs);
    const Clock::time_point deadline = settled + std::chrono::milliseconds(peerGoneListenMs);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd waiting[2] = {{local, POLLIN, 0}, {stop, POLLIN, 0}};
        const int ready = poll(waiting, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || waiting[1].revents != 0) return false;
        const ssize_t got = recv(local, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (Clock::now() >= settled) return true;
    }
}

// DOSBox, started by this bridge, runs as this user: a connection from
// another user's program is closed unheard, and the relay waits on.
int acceptDosbox(const Relay* relay) {
    pollfd waiting[2] = {{relay->listener, POLLIN, 0}, {relay->stopPipe[0], POLLIN, 0}};
    for (;;) {
        if (poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (waiting[1].revents != 0) return -1;
        if (waiting[0].revents == 0) continue;
        const int local = accept4(relay->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (local >= 0 && loopbackPeerIsOurs(local)) return local;
        if (local >= 0) close(local);
    }
}

// DOSBox's answering modem listens from its start, but drops each call
// that comes before its driver has raised DTR: the relay calls it until a
// call is kept, each try a connect and a pause, within the wait.
int callDosboxModem(const Relay* relay, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        const int local = connectOnceWithin("127.0.0.1", relay->modemPort, retryMilliseconds);
        if (local >= 0) return local;
        if (!pauseUnlessStopped(relay)) return -1;
    }
    return -1;
}

int reachDosbox(const Relay* relay, Clock::time_point deadline) {
    return relay->modemPort == 0 ? acceptDosbox(relay) : callDosboxModem(relay, deadline);
}

void carry(Relay* relay) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(dosboxModemWaitSeconds);
    int local = reachDosbox(relay, deadline);
    if (local < 0) {
        shutdown(relay->remote, SHUT_RDWR);
        return;
    }
    // What went to an answering modem before DOSBox said anything: a call
    // it dropped unanswered never reached its driver, and is made again.
    std::string unanswered = relay->pending;
    bool answered = relay->modemPort == 0;
    if (!relay->pending.empty() && !sendAll(local, relay->stopPipe[0], relay->pending.data(), relay->pending.size())) {
        shutdown(relay->remote, SHUT_RDWR);
        close(local);
        return;
    }
    pollfd both[3] = {{local, POLLIN, 0}, {relay->remote, POLLIN, 0}, {relay->stopPipe[0], POLLIN, 0}};
    char buffer[4096];
    bool open = true, remoteGone = false;
    while (open) {
        if (poll(both, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (both[2].revents != 0) break;
        for (int side = 0; side < 2 && open; ++side) {
            if (both[side].revents == 0) continue;
            const ssize_t got = recv(both[side].fd, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR) continue;
            if (side == 0 && got <= 0 && !answered) {
                close(local);
                local = pauseUnlessStopped(relay) ? reachDosbox(relay, deadline) : -1;
                both[0].fd = local;
                open = local >= 0 && sendAll(local, relay->stopPipe[0], unanswered.data(), unanswered.size());
                break;
            }
            if (side == 0 && got > 0) answered = true;
            if (side == 1 && got > 0 && !answered) {
                unanswered.append(buffer, static_cast<std::size_t>(got));
                // A driver that never speaks is not waited for without end.
                if (unanswered.size() > unansweredLimit) answered = true;
            }
            if (got <= 0) {
                open = false;
                remoteGone = side == 1;
            } else if (!sendAll(both[1 - side].fd, relay->stopPipe[0], buffer, static_cast<std::size_t>(got))) {
                open = false;
                remoteGone = side == 0;
            }
        }
    }
    // Either end gone: the other sees its cable pulled.
    shutdown(relay->remote, SHUT_RDWR);
    if (local >= 0 && remoteGone && stillCallsItsPeer(local, relay->stopPipe[0])) {
        const char cut = 1;
        while (write(relay->cutPipe[1], &cut, 1) < 0 && errno == EINTR) {
        }
    }
    if (local >= 0) close(local);
}

}  // namespace

int connectOnceWithin(const std::string& host, unsigned port, int milliseconds) {
    const int fd = connectOnce(host, port, Clock::now() + std::chrono::milliseconds(milliseconds));
    if (fd >= 0) {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

void pauseBeforeRetry() {
    timespec pause{0, retryMilliseconds * 1000L * 1000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

void failWhenUnanswered(int fd) {
    const int on = 1, userTimeoutMs = 10000, idle = 5, interval = 2, probes = 3;
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

bool startRelay(Relay& relay, int remote) {
    relay.remote = remote;
    failWhenUnanswered(remote);
    relay.listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (relay.listener < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (bind(relay.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(relay.listener, 1) != 0 ||
        getsockname(relay.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        pipe2(relay.stopPipe, O_CLOEXEC) != 0 || pipe2(relay.cutPipe, O_CLOEXEC) != 0)
        return false;
    relay.localPort = ntohs(address.sin_port);
    relay.worker = std::thread(carry, &relay);
    return true;
}

bool startRelayToModem(Relay& relay, int remote, unsigned modemPort) {
    relay.remote = remote;
    relay.modemPort = modemPort;
    failWhenUnanswered(remote);
    if (modemPort == 0 || pipe2(relay.stopPipe, O_CLOEXEC) != 0 || pipe2(relay.cutPipe, O_CLOEXEC) != 0) return false;
    relay.worker = std::thread(carry, &relay);
    return true;
}

unsigned freePort(int type) {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    unsigned port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

int listenOn(unsigned port) {
    const int on = 1;
    const int off = 0;
    // One socket for callers of both families; IPv4 alone where the
    // machine has no IPv6.
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(static_cast<std::uint16_t>(port));
        if (setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) == 0 &&
            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0)
            return fd;
        close(fd);
    }
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int boundUdp(unsigned port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

CallerWait acceptCaller(int listener, int input, int timeoutMs) {
    using namespace std::chrono;
    const Clock::time_point deadline = Clock::now() + milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    CallerWait caller;
    // The caller may hang up between the wait and the accept: the accept
    // then finds nobody, and the wait goes on.
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    for (;;) {
        const long long left = duration_cast<milliseconds>(deadline - Clock::now()).count();
        const PlayerWait wait =
            waitUnlessGivenUp({listener}, input, timeoutMs < 0 ? -1 : static_cast<int>(left > 0 ? left : 0));
        caller.end = wait.end;
        caller.signal = wait.signal;
        if (wait.end != WaitEnd::ready) return caller;
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            caller.fd = fd;
            return caller;
        }
        if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN && errno != EWOULDBLOCK) {
            caller.end = WaitEnd::failed;
            return caller;
        }
    }
}

void stopRelay(Relay& relay) {
    if (relay.worker.joinable()) {
        const char stop = 1;
        while (write(relay.stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        relay.worker.join();
    }
    for (int* fd : {&relay.remote, &relay.listener, &relay.stopPipe[0], &relay.stopPipe[1], &relay.cutPipe[0],
                    &relay.cutPipe[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}
