/*
 * Prepares the side that waits for a call: reads the router switch, probes the port by binding it,
 * and has the router forward it under a lease. The texts come back as strings, which tellPlayer
 * can write out. The caller owns the RouterLease, whose thread goes on renewing opened mappings
 * after openWaitingSide has returned.
 */
#include "tools/router/waitingside.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/settingvalues.h"
#include "tools/router/routerlines.h"

RouterSetting readRouterSetting(const char* value) {
    RouterSetting setting;
    if (value == nullptr || *value == '\0') return setting;
    const std::optional<bool> ask = parseSwitch(value);
    if (!ask) {
        // ask keeps its default, true, so a caller has to look at valid first.
        setting.valid = false;
        setting.problem = std::string("KELV_ROUTER=") + value + " " + routerSettingProblem;
        return setting;
    }
    setting.ask = *ask;
    return setting;
}

bool portIsFree(Transport transport, unsigned port) {
    const int fd = socket(AF_INET, (transport == Transport::tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    // A connection of an earlier game still closing does not hold the port.
    const int on = 1;
    if (transport == Transport::tcp) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The probe lets go of the port at once, or the game could not bind it.
    close(fd);
    return free;
}

std::string portInUseLine(Transport transport, unsigned port) {
    return "Port " + std::to_string(port) + " (" + transportName(transport) +
           ") is in use by another program: close it, or choose another port (KELV_PORT); the game was not started";
}

int tellPlayer(const std::string& lines, int status) {
    if (lines.empty()) return status;
    // waitingLines ends in a newline and portInUseLine does not; both come out with exactly one.
    std::fprintf(stderr, "%s%s", lines.c_str(), lines.back() == '\n' ? "" : "\n");
    std::fflush(stderr);
    return status;
}

std::string openWaitingSide(RouterLease& lease, Transport transport, unsigned port, bool askRouter, bool callToo) {
    PortMapping mapping;
    mapping.transport = transport;
    mapping.port = port;
    if (askRouter) {
        mapping = openRouterPort(transport, port, routerLeaseSeconds);
        std::vector<PortMapping> held = {mapping};
        // A router that did not open the game's port is not asked again.
        if (callToo && transport != Transport::tcp && mapping.answer == RouterAnswer::opened)
            held.push_back(openRouterPort(Transport::tcp, port, routerLeaseSeconds));
        // hold drops the mappings that were not opened, so a refusal needs no test here and starts
        // no thread.
        lease.hold(held);
    }
    return waitingLines(mapping, askRouter);
}
