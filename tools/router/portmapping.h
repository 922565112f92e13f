// Asking the home router to forward a port to this computer, with the
// libraries made for it: NAT-PMP (libnatpmp) first, as it is one datagram
// to the gateway, then UPnP IGD (miniupnpc). Every exchange is bounded, so
// a home without such a router costs the player a few seconds at most.
#pragma once
#include <string>

enum class Transport { tcp, udp };

enum class RouterAnswer {
    none,     // this computer has no way out (no default gateway): no router to ask
    opened,   // the router forwards the port for the lease
    refused,  // no router answered, or it would not forward the port
    shared,   // the router's own public address is private or shared
};

struct PortMapping {
    Transport transport = Transport::tcp;
    unsigned port = 0;
    RouterAnswer answer = RouterAnswer::refused;
    bool byUpnp = false;        // opened by UPnP IGD rather than NAT-PMP
    std::string publicAddress;  // the router's, when it told it
    std::string localAddress;   // this computer's on the home network, when known
    // UPnP's device, to renew and remove the mapping with.
    std::string controlUrl;
    std::string serviceType;
};

// "TCP" or "UDP".
const char* transportName(Transport transport);

// Asks for the same port outside as inside, for leaseSeconds.
PortMapping openRouterPort(Transport transport, unsigned port, int leaseSeconds);
// Asks again before the lease runs out; false when the router said no.
bool renewRouterPort(const PortMapping& mapping, int leaseSeconds);
// Takes an opened mapping back.
void closeRouterPort(const PortMapping& mapping);
