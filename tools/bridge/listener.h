// The null-modem cable to a listener elsewhere. DOSBox's null modem tries to
// connect once, as it starts, and never again; so the bridge makes the
// connection itself, waiting for the other side to listen, and hands it to
// DOSBox through a relay on loopback that DOSBox connects to.
#pragma once
#include <string>
#include <thread>

// A connection to host:port, tried until it is made or the seconds have
// passed; -1 then. Each try blocks in the kernel (connect, then a pause).
int connectWithin(const std::string& host, unsigned port, int seconds);

struct Relay {
    int remote = -1;    // the connection to the other side
    int listener = -1;  // where DOSBox connects, on 127.0.0.1
    unsigned localPort = 0;
    int stopPipe[2] = {-1, -1};
    std::thread worker;
};

// Listens on a free loopback port for DOSBox and carries the bytes both
// ways between it and the remote connection, which the relay now owns.
bool startRelay(Relay& relay, int remote);
// Ends the relay (DOSBox has ended) and closes its connections.
void stopRelay(Relay& relay);
