/*
 * Carries datagrams between one listening socket and a set of connected sockets, one for each
 * sender, on a worker thread. The start functions fill in the target, bind the listening socket
 * and only then start the worker, which works on the caller's UdpRelay through a pointer. That
 * struct must therefore outlive the worker; its destructor stops and joins it. The peer list lives
 * on the worker's stack and needs no lock, and a byte in the stop pipe ends the loop.
 */
#include "tools/bridge/udprelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The engines' packets are well under this.
constexpr std::size_t packetLimit = 2048;

// Has no destructor, so copies made as the vector grows do not close toTarget; carryDatagrams
// closes the sockets when it ends.
struct Peer {
    sockaddr_storage address{};
    socklen_t size = 0;
    int toTarget = -1;
};

// The port counts as well as the address, so two players behind one address are two peers. A
// family other than AF_INET is read as IPv6.
bool sameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
    const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
    return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
}

// Finds the sender's peer or adds one. Null means that the list is full or no socket could be
// made, and the datagram is then dropped. The pointer holds only until the next push_back, so use
// it at once.
Peer* peerAt(std::vector<Peer>& peers, const sockaddr_storage& from, socklen_t size, const UdpRelay& relay) {
    for (Peer& peer : peers)
        if (sameAddress(peer.address, from)) return &peer;
    if (peers.size() >= static_cast<std::size_t>(udpRelayPeers)) return nullptr;
    const int fd = udpSocketToward(reinterpret_cast<const sockaddr*>(&relay.target), relay.targetSize);
    if (fd < 0) return nullptr;
    peers.push_back(Peer{from, size, fd});
    return &peers.back();
}

void carryDatagrams(void* relayPointer) {
    auto* relay = static_cast<UdpRelay*>(relayPointer);
    std::vector<Peer> peers;
    // recvfrom cuts a longer datagram to this size without an error, so the limit has to stay
    // above the largest packet.
    char buffer[packetLimit];
    for (;;) {
        // Built again on each pass because peers can grow. Slot 0 is the stop pipe, slot 1 the
        // listening socket, and slot i + 2 belongs to peers[i].
        std::vector<pollfd> waiting = {{relay->stopPipe[0], POLLIN, 0}, {relay->listening, POLLIN, 0}};
        for (const Peer& peer : peers) waiting.push_back({peer.toTarget, POLLIN, 0});
        const int ready = poll(waiting.data(), waiting.size(), -1);
        if (ready < 0 && errno == EINTR) continue;
        // Stopping is looked at before traffic, so a busy relay still ends promptly.
        if (ready < 0 || waiting[0].revents != 0) break;
        if (waiting[1].revents != 0) {
            sockaddr_storage from{};
            socklen_t size = sizeof from;
            // A socket reported ready may still have nothing to read; without MSG_DONTWAIT the
            // worker could block here and miss the stop pipe. A result of 0 is an empty datagram,
            // which is carried like the others.
            const ssize_t got = recvfrom(relay->listening, buffer, sizeof buffer, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &size);
            Peer* peer = got >= 0 ? peerAt(peers, from, size, *relay) : nullptr;
            if (peer != nullptr) send(peer->toTarget, buffer, static_cast<std::size_t>(got), MSG_DONTWAIT);
        }
        // A peer taken on just now was not among those waited on.
        for (std::size_t i = 0; i + 2 < waiting.size(); ++i) {
            if (waiting[i + 2].revents == 0) continue;
            // A refusal (nothing on the target's port yet) is read here as
            // an error and passed over.
            const ssize_t got = recv(peers[i].toTarget, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0) continue;
            // Sent from the listening socket, so the answer comes from the port the sender wrote
            // to.
            sendto(relay->listening, buffer, static_cast<std::size_t>(got), MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&peers[i].address), peers[i].size);
        }
    }
    for (const Peer& peer : peers) close(peer.toTarget);
}

int boundSocket(const sockaddr* address, socklen_t size, bool v6only) {
    const int fd = socket(address->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    // IPV6_V6ONLY has to be set before bind. Without it, a socket on [::]:port would also claim
    // the IPv4 port of the same number, which the waiting engine needs.
    if ((v6only && setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) || bind(fd, address, size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool startWorker(UdpRelay& relay) {
    if (pipe2(relay.stopPipe, O_CLOEXEC) != 0) {
        close(relay.listening);
        relay.listening = -1;
        return false;
    }
    // Comes last because the worker reads the relay's fields without a lock; they must all be in
    // place by now.
    relay.worker = threadWithoutSignals(carryDatagrams, &relay);
    return true;
}

}  // namespace

int udpSocketToward(const sockaddr* address, socklen_t size) {
    const int fd = socket(address->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Connecting a UDP socket sends nothing. It fixes the target for plain send and recv, and
    // limits what is received to datagrams from that address.
    if (connect(fd, address, size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

unsigned startDiallingRelay(UdpRelay& relay, const std::string& address6, unsigned port) {
    auto& target = reinterpret_cast<sockaddr_in6&>(relay.target);
    target.sin6_family = AF_INET6;
    target.sin6_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET6, address6.c_str(), &target.sin6_addr) != 1) return 0;
    relay.targetSize = sizeof target;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // local's port is still zero, so the system picks a free one; getsockname then reads back
    // which it was.
    relay.listening = boundSocket(reinterpret_cast<sockaddr*>(&local), sizeof local, false);
    socklen_t size = sizeof local;
    if (relay.listening < 0 || getsockname(relay.listening, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        if (relay.listening >= 0) close(relay.listening);
        relay.listening = -1;
        return 0;
    }
    return startWorker(relay) ? ntohs(local.sin_port) : 0;
}

bool startWaitingRelay(UdpRelay& relay, unsigned port) {
    auto& target = reinterpret_cast<sockaddr_in&>(relay.target);
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    relay.targetSize = sizeof target;
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = target.sin_port;
    relay.listening = boundSocket(reinterpret_cast<sockaddr*>(&any), sizeof any, true);
    return relay.listening >= 0 && startWorker(relay);
}

void stopUdpRelay(UdpRelay& relay) { endWorker(relay.worker, relay.stopPipe, relay.listening); }

std::thread threadWithoutSignals(void (*work)(void*), void* relay) {
    sigset_t all, before;
    sigfillset(&all);
    // A new thread inherits its creator's signal mask. Blocking before the start and restoring
    // afterwards leaves no moment in which the worker could take a signal.
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread worker(work, relay);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return worker;
}

void endWorker(std::thread& worker, int stopPipe[2], int& socket) {
    // Not joinable when never started or already ended, so the destructor can run after an
    // explicit stop.
    if (worker.joinable()) {
        const char stop = 1;
        while (write(stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        worker.join();
    }
    // Closed only after the join, since the worker polls these descriptors until it returns.
    // Setting them to -1 keeps a second call from closing a number that has since been reused.
    for (int* fd : {&socket, &stopPipe[0], &stopPipe[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

UdpRelay::~UdpRelay() { stopUdpRelay(*this); }
