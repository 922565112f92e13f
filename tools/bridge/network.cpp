/*
 * Turns three optional text values into one checked settings struct. A value that is null or empty
 * keeps the struct's default, and the first one that does not parse ends the reading.
 */
#include "tools/bridge/network.h"

#include "platform/settingvalues.h"

namespace {

// Starts again from the defaults, so a port read before a bad link is dropped; look at valid
// before using the rest.
NetworkSettings invalid(const std::string& error) {
    NetworkSettings settings;
    settings.valid = false;
    settings.error = error;
    return settings;
}

}  // namespace

NetworkSettings readNetworkSettings(const char* port, const char* link, const char* wait) {
    NetworkSettings settings;
    if (port != nullptr && *port != '\0') {
        const std::optional<unsigned> number = parsePort(port);
        if (!number) return invalid(std::string("KELV_PORT=") + port + " is not a port number (1-65535)");
        settings.port = *number;
    }
    if (link != nullptr && *link != '\0') {
        const std::optional<HostAndPort> other = parseHostAndPort(link);
        if (!other)
            return invalid(std::string("KELV_LINK=") + link +
                           " is not host:port (a host name or address, a port 1-65535)");
        settings.linked = true;
        settings.linkHost = other->host;
        settings.linkPort = other->port;
    }
    if (wait != nullptr && *wait != '\0') {
        // Zero is a permitted wait. The bounds are repeated in the message, so change both
        // together.
        const std::optional<int> seconds = parseNumberIn(wait, 0, 3600);
        if (!seconds) return invalid(std::string("KELV_LINK_WAIT=") + wait + " is not a number of seconds (0-3600)");
        settings.waitSeconds = *seconds;
    }
    return settings;
}
