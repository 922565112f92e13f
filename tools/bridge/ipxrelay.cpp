#include "tools/bridge/ipxrelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "tools/bridge/listener.h"
#include "tools/bridge/udprelay.h"

namespace {

// A registration is sent again this often, for as long as DOSBox's client
// waits for its answer.
constexpr int resendMilliseconds = 250;
constexpr int registrationTries = 5000 / resendMilliseconds;
// DOSBox's IPX packets are at most 1424 bytes.
constexpr std::size_t packetLimit = 2048;

struct Player {
    sockaddr_in address{};
    int toServer = -1;         // connected to DOSBox's server on loopback
    std::string registration;  // sent again until the server answers
    int triesLeft = 0;
};

int socketTowardServer(unsigned port) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    return udpSocketToward(reinterpret_cast<sockaddr*>(&server), sizeof server);
}

// A port free on every address, as DOSBox's server binds it.
unsigned freeUdpPort() {
    const int fd = boundUdp(0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const unsigned port =
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? ntohs(address.sin_port) : 0;
    close(fd);
    return port;
}

Player* playerAt(std::vector<Player>& players, const sockaddr_in& from, unsigned serverPort) {
    for (Player& player : players)
        if (player.address.sin_addr.s_addr == from.sin_addr.s_addr && player.address.sin_port == from.sin_port)
            return &player;
    // More players than DOSBox's server takes are not heard.
    if (players.size() >= static_cast<std::size_t>(ipxRelayPlayers)) return nullptr;
    const int fd = socketTowardServer(serverPort);
    if (fd < 0) return nullptr;
    players.push_back(Player{from, fd, "", 0});
    return &players.back();
}

void carryPackets(void* relayPointer) {
    auto* relay = static_cast<IpxRelay*>(relayPointer);
    std::vector<Player> players;
    char buffer[packetLimit];
    for (;;) {
        std::vector<pollfd> waiting = {{relay->stopPipe[0], POLLIN, 0}, {relay->outside, POLLIN, 0}};
        bool resending = false;
        for (const Player& player : players) {
            waiting.push_back({player.toServer, POLLIN, 0});
            resending = resending || player.triesLeft > 0;
        }
        const int ready = poll(waiting.data(), waiting.size(), resending ? resendMilliseconds : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || waiting[0].revents != 0) break;
        if (ready == 0) {
            // The server is not up yet, or its answer was lost.
            for (Player& player : players)
                if (player.triesLeft > 0) {
                    --player.triesLeft;
                    send(player.toServer, player.registration.data(), player.registration.size(), MSG_DONTWAIT);
                }
            continue;
        }
        if (waiting[1].revents != 0) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = recvfrom(relay->outside, buffer, sizeof buffer, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &size);
            Player* player =
                got >= 0 && from.sin_family == AF_INET ? playerAt(players, from, relay->serverPort) : nullptr;
            if (player != nullptr) {
                const std::string packet(buffer, static_cast<std::size_t>(got));
                send(player->toServer, packet.data(), packet.size(), MSG_DONTWAIT);
                if (isIpxRegistration(packet)) {
                    player->registration = packet;
                    player->triesLeft = registrationTries;
                }
            }
        }
        // A player taken on just now was not among those waited on.
        for (std::size_t i = 0; i + 2 < waiting.size(); ++i) {
            if (waiting[i + 2].revents == 0) continue;
            // A refusal (the server not yet up) is read here as an error
            // and passed over.
            const ssize_t got = recv(players[i].toServer, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0) continue;
            players[i].triesLeft = 0;
            sendto(relay->outside, buffer, static_cast<std::size_t>(got), MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&players[i].address), sizeof players[i].address);
        }
    }
    for (const Player& player : players) close(player.toServer);
}

}  // namespace

bool isIpxRegistration(const std::string& packet) {
    if (packet.size() < ipxHeaderBytes) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(packet.data());
    // The destination: network (6), node (10, an address and port in
    // DOSBox's tunnel), socket (16), big-endian.
    const bool toServer = bytes[10] == 0 && bytes[11] == 0 && bytes[12] == 0 && bytes[13] == 0;
    return toServer && bytes[16] == 0 && bytes[17] == 2;
}

std::string ipxRegistration() {
    std::string packet(ipxHeaderBytes, '\0');
    packet[0] = packet[1] = '\xFF';  // no checksum
    packet[3] = static_cast<char>(ipxHeaderBytes);
    packet[17] = packet[29] = 2;  // from and to the echo socket
    return packet;
}

bool waitForIpxServer(const std::string& host, unsigned port, int seconds) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    bool answered = false;
    const std::string registration = ipxRegistration();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (connected && !answered && std::chrono::steady_clock::now() < deadline) {
        send(fd, registration.data(), registration.size(), MSG_DONTWAIT);
        pollfd answer{fd, POLLIN, 0};
        if (poll(&answer, 1, resendMilliseconds) != 1) continue;
        char buffer[packetLimit];
        // A refusal (nothing there yet) is read as an error and passed over.
        answered = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= static_cast<ssize_t>(ipxHeaderBytes);
        if (!answered && errno == ECONNREFUSED) {
            timespec pause{0, resendMilliseconds * 1000L * 1000L};
            nanosleep(&pause, nullptr);
        }
    }
    if (fd >= 0) close(fd);
    return answered;
}

bool startIpxRelay(IpxRelay& relay, int outside) {
    relay.outside = outside;
    relay.serverPort = freeUdpPort();
    if (relay.serverPort == 0 || pipe2(relay.stopPipe, O_CLOEXEC) != 0) return false;
    relay.worker = threadWithoutSignals(carryPackets, &relay);
    return true;
}

void stopIpxRelay(IpxRelay& relay) { endWorker(relay.worker, relay.stopPipe, relay.outside); }
