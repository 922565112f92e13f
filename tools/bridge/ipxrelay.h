// DOSBox's IPX server behind the bridge. The game's UDP port is the
// bridge's from the start of the wait, so that a player's first packet is
// never lost while DOSBox starts: DOSBox's IPX client sends its
// registration once and gives up when no answer comes within 5 s. DOSBox's
// server listens on a loopback port of its own; each other player gets a
// loopback socket of the relay's toward it, so the server sees every player
// at an address of its own and answers there. A registration is sent again
// until the server, still starting, answers it.
#pragma once
#include <string>
#include <thread>

// DOSBox's server keeps 16 connections; its own client is one of them.
inline constexpr int ipxRelayPlayers = 15;
// The IPX header: a registration is an echo (socket 2) to node 0.
inline constexpr std::size_t ipxHeaderBytes = 30;

// True for a packet that asks an IPX server to take its sender on.
bool isIpxRegistration(const std::string& packet);
// Such a packet, as DOSBox's client sends it.
std::string ipxRegistration();

// The side that joins: DOSBox's client sends its registration once and
// gives up after 5 s, so DOSBox starts only once the server answers one;
// false when none answered within the seconds.
bool waitForIpxServer(const std::string& host, unsigned port, int seconds);

struct IpxRelay {
    int outside = -1;         // the game's UDP port
    unsigned serverPort = 0;  // where DOSBox's IPX server listens, on loopback
    int stopPipe[2] = {-1, -1};
    std::thread worker;
};

// Takes the bound UDP port (its unread packets included) and chooses the
// server's port; false when there is none to be had.
bool startIpxRelay(IpxRelay& relay, int outside);
// Ends the relay (DOSBox has ended) and closes its sockets.
void stopIpxRelay(IpxRelay& relay);
