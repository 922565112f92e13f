// Before a native engine dials, this side makes sure somebody answers at
// the number: the engine itself, given no answer within two seconds, asks
// its public master server to open the way, and no dial of ours may reach
// any host but the one the number names. The engine is then handed the
// server's numeric address, so it resolves no name itself; a server on
// IPv6 only, which the engine cannot reach, is reached through a relay.
#pragma once
#include <string>

#include "tools/router/numberlookup.h"

enum class ProbeAnswer { answered, notFound, noAnswer, notHostPort };

struct ServerProbe {
    ProbeAnswer answer = ProbeAnswer::noAnswer;
    NumberLookup lookup;  // what the host name stands for
    std::string address;  // the server as address:port, when it answered
    bool ipv6 = false;    // address is IPv6: the name has no IPv4 address
};

// Asks the engine's server at host:port for its status, again and again,
// for up to the seconds given.
ServerProbe probeServer(const std::string& hostPort, int seconds);

// The line for a probe that found nobody.
std::string probeFailureLine(const ServerProbe& probe, const std::string& hostPort, int seconds);
