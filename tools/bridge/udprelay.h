// A UDP relay on a thread of its own: each sender heard on the listening
// socket gets a socket of its own toward the target, so the target sees
// every sender at an address of its own and answers there; what comes back
// goes out to that sender. The native engines speak UDP over IPv4 only, so
// a peer on IPv6 is carried this way, in either direction: the dialling
// engine to [peer]:port from a loopback port, and the peers heard on
// [::]:port to the waiting engine's 127.0.0.1:port.
#pragma once
#include <sys/socket.h>

#include <string>
#include <thread>

// Engines take up to eight players.
inline constexpr int udpRelayPeers = 8;

struct UdpRelay {
    int listening = -1;
    sockaddr_storage target{};
    socklen_t targetSize = 0;
    int stopPipe[2] = {-1, -1};
    std::thread worker;

    UdpRelay() = default;
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;
};

// A UDP socket connected to the address; -1 when there is none to be had.
int udpSocketToward(const sockaddr* address, socklen_t size);

// A relay's worker, on a thread that takes no signals: they stay for the
// thread that waits for the game. It ends once stopPipe[0] can be read.
std::thread threadWithoutSignals(void (*work)(void*), void* relay);
// Tells such a worker to end, waits for it, and closes the relay's
// socket and the pipe.
void endWorker(std::thread& worker, int stopPipe[2], int& socket);

// The dialling side: a loopback port for the engine, carried to
// [address6]:port; 0 when none could be had.
unsigned startDiallingRelay(UdpRelay& relay, const std::string& address6, unsigned port);
// The waiting side: peers heard on [::]:port (IPv6 only; the engine has
// IPv4) carried to 127.0.0.1:port; false when the port cannot be had.
bool startWaitingRelay(UdpRelay& relay, unsigned port);
// Ends the relay and closes its sockets; one never started is left as it is.
void stopUdpRelay(UdpRelay& relay);
