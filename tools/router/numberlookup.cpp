#include "tools/router/numberlookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

NumberLookup lookUpNumber(const std::string& host) {
    NumberLookup lookup;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return lookup;
    lookup.found = NumberFound::onlyIpv6;
    for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
        if (at->ai_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr, text, sizeof text);
        lookup.found = NumberFound::ipv4;
        lookup.address = text;
        break;
    }
    freeaddrinfo(found);
    return lookup;
}

std::string numberProblemLine(const NumberLookup& lookup, const std::string& host) {
    switch (lookup.found) {
    case NumberFound::ipv4: return "";
    case NumberFound::onlyIpv6:
        return "The number " + host +
               " has only an IPv6 address, which the game cannot reach; let your friend dial you instead. "
               "The game was not started";
    case NumberFound::noSuchName: break;
    }
    return "The number " + host +
           " does not resolve to an address: check it in the phone list (F5); "
           "the game was not started";
}
