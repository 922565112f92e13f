#include "tools/bridge/network.h"

namespace {

bool readNumber(const std::string& text, unsigned long limit, unsigned long* value) {
    if (text.empty() || text.size() > 6) return false;
    unsigned long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (number > limit) return false;
    *value = number;
    return true;
}

bool readPort(const std::string& text, unsigned* port) {
    unsigned long value = 0;
    if (!readNumber(text, 65535, &value) || value == 0) return false;
    *port = static_cast<unsigned>(value);
    return true;
}

// Host names and IPv4 addresses only: the name reaches DOSBox's setup, where
// a blank or a line end would change what it says.
bool isHostName(const std::string& host) {
    if (host.empty() || host.size() > 253 || host[0] == '-' || host[0] == '.') return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return true;
}

NetworkSettings invalid(const std::string& error) {
    NetworkSettings settings;
    settings.valid = false;
    settings.error = error;
    return settings;
}

}  // namespace

NetworkSettings readNetworkSettings(const char* port, const char* link, const char* wait) {
    NetworkSettings settings;
    if (port != nullptr && *port != '\0' && !readPort(port, &settings.port))
        return invalid(std::string("KELV_PORT=") + port + " is not a port number (1-65535)");
    if (link != nullptr && *link != '\0') {
        const std::string text = link;
        const std::size_t colon = text.rfind(':');
        if (colon == std::string::npos || !isHostName(text.substr(0, colon)) ||
            !readPort(text.substr(colon + 1), &settings.linkPort))
            return invalid("KELV_LINK=" + text + " is not host:port (a host name or address, a port 1-65535)");
        settings.linked = true;
        settings.linkHost = text.substr(0, colon);
    }
    if (wait != nullptr && *wait != '\0') {
        unsigned long seconds = 0;
        if (!readNumber(wait, 3600, &seconds))
            return invalid(std::string("KELV_LINK_WAIT=") + wait + " is not a number of seconds (0-3600)");
        settings.waitSeconds = static_cast<int>(seconds);
    }
    return settings;
}
