/*
 * Resolves a host name through getaddrinfo and handles the written form of numbers that carry a
 * port. lookUpNumber records the first address of each family, and its found value, with IPv4
 * preferred, decides whether numberProblemLine has anything to say.
 */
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
    // Assumed until an IPv4 entry turns up. A name with both families ends as ipv4 with both
    // address fields filled.
    lookup.found = NumberFound::onlyIpv6;
    for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
        char text[INET6_ADDRSTRLEN] = "";
        if (at->ai_family == AF_INET6 && lookup.address6.empty()) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(at->ai_addr)->sin6_addr, text, sizeof text);
            lookup.address6 = text;
        }
        // Later IPv4 entries are skipped, but the loop runs on, since an IPv6 entry may still
        // follow.
        if (at->ai_family != AF_INET || lookup.found == NumberFound::ipv4) continue;
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr, text, sizeof text);
        lookup.found = NumberFound::ipv4;
        lookup.address = text;
    }
    freeaddrinfo(found);
    return lookup;
}

std::string numberProblemLine(const NumberLookup& lookup, const std::string& host) {
    switch (lookup.found) {
    case NumberFound::ipv4:
    case NumberFound::onlyIpv6: return "";
    case NumberFound::noSuchName: break;
    }
    return "The number " + host +
           " does not resolve to an address: check it in the phone list (F5); "
           "the game was not started";
}

std::string unbracketed(const std::string& host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

bool namesPort(const std::string& number) {
    const std::size_t colon = number.rfind(':');
    if (colon == std::string::npos) return false;
    // Inside brackets a colon belongs to the address: the last colon of "[2001:db8::7]" follows
    // another colon, so no port is named, while in "[2001:db8::7]:2400" it follows the bracket. An
    // empty number has already returned above, so front() is valid.
    return number.front() != '[' || (colon > 0 && number[colon - 1] == ']');
}
