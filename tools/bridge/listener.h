// The null-modem cable to a listener elsewhere. DOSBox's null modem tries to
// connect once, as it starts, and never again; so the bridge makes the
// connection itself, waiting for the other side to listen, and hands it to
// DOSBox through a relay on loopback that DOSBox connects to.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "tools/toolkit/playerkeys.h"

// The pause between two tries of a connection.
inline constexpr int retryMilliseconds = 250;

// A connection to host:port, tried until it is made or the seconds have
// passed; -1 then. Each try blocks in the kernel (connect, then a pause).
// When the first try fails, notice is called once, before the waiting.
template <typename Notice>
int connectWithin(const std::string& host, unsigned port, int seconds, Notice&& notice);
int connectOnceWithin(const std::string& host, unsigned port, int milliseconds);
void pauseBeforeRetry();

template <typename Notice>
int connectWithin(const std::string& host, unsigned port, int seconds, Notice&& notice) {
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + std::chrono::seconds(seconds);
    for (bool first = true;; first = false) {
        const long long left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        const int fd = connectOnceWithin(host, port, static_cast<int>(left > 0 ? left : 0));
        if (fd >= 0) return fd;
        if (steady_clock::now() + milliseconds(retryMilliseconds) >= deadline) return -1;
        if (first) notice();
        pauseBeforeRetry();
    }
}

// How long after the other side has gone DOSBox's bytes may still be on
// their way to it, and how long the relay listens for more after that.
inline constexpr int peerGoneSettleMs = 1000;
inline constexpr int peerGoneListenMs = 2000;

struct Relay {
    int remote = -1;    // the connection to the other side
    int listener = -1;  // where DOSBox connects, on 127.0.0.1
    unsigned localPort = 0;
    int stopPipe[2] = {-1, -1};
    // Readable once the call was cut: the other side went while DOSBox's
    // game still talks to it.
    int cutPipe[2] = {-1, -1};
    std::thread worker;
    std::string pending;     // the other side's bytes read before the relay, for DOSBox first
    unsigned modemPort = 0;  // DOSBox's answering modem listens there: the relay calls it
};

// How long the relay calls DOSBox's answering modem before it gives up.
inline constexpr int dosboxModemWaitSeconds = 60;
// What the relay keeps to call an answering modem again with.
inline constexpr std::size_t unansweredLimit = 64 * 1024;

// The line for a game whose call was cut while it ran.
inline constexpr const char* callCutLine = "The call was cut during the game; the game was ended.";

// A link that stops answering mid-game fails within seconds instead of the
// kernel's quarter of an hour: unanswered bytes after 10 s, or, on a quiet
// link, three probes 2 s apart after 5 s.
void failWhenUnanswered(int fd);

// True when the other end of a loopback TCP connection belongs to a
// program of this user.
bool loopbackPeerIsOurs(int fd);

// Listens on a free loopback port for DOSBox and carries the bytes both
// ways between it and the remote connection, which the relay now owns.
// Only a connection from a program of this user is taken. When the other
// side goes (its end, a reset, or a link that no longer answers) DOSBox
// ending first, or its game falling silent once it has been told that its
// peer left, is a game's end; a game that still sends to its peer after
// peerGoneSettleMs has lost it: the call was cut.
bool startRelay(Relay& relay, int remote);
// The same for DOSBox's modem that answers on modemPort of loopback: the
// relay calls it there, and again while it drops the call unanswered.
bool startRelayToModem(Relay& relay, int remote, unsigned modemPort);
// A port of type (SOCK_STREAM, SOCK_DGRAM) free now on every address, as
// DOSBox's modem and IPX server bind theirs; 0 when none is.
unsigned freePort(int type);
// A TCP port of every address, IPv6 and IPv4, listened on, for one caller; -1 when it
// cannot be had.
int listenOn(unsigned port);
// A UDP port of every address, bound (0: any free one); -1 when it cannot
// be had.
int boundUdp(unsigned port);
struct CallerWait {
    int fd = -1;  // the caller's connection, for WaitEnd::ready
    WaitEnd end = WaitEnd::failed;
    int signal = 0;  // for WaitEnd::interrupted
};
// The first caller, waited for until ESC on input gives up, a signal ends
// the wait or timeoutMs has passed (below 0: no limit).
CallerWait acceptCaller(int listener, int input, int timeoutMs);

// Ends the relay (DOSBox has ended) and closes its connections.
void stopRelay(Relay& relay);
