// The bridge's network settings: KELV_PORT, the TCP or UDP port this side
// listens on; KELV_LINK, host:port of the other side to connect to; and
// KELV_LINK_WAIT, how long to wait for the other side to listen.
#pragma once
#include <string>

struct NetworkSettings {
    bool valid = true;
    std::string error;  // one line, when not valid
    unsigned port = 2342;
    bool linked = false;  // KELV_LINK is set
    std::string linkHost;
    unsigned linkPort = 0;
    int waitSeconds = 30;
};

// From the variables' values (nullptr when unset).
NetworkSettings readNetworkSettings(const char* port, const char* link, const char* wait);
