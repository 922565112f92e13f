/*
 * Sends a two-byte status query over UDP, repeating it until the right answer comes or the time is
 * up, and words the failure for the player. probeServer splits the text, resolves the host with
 * lookUpNumber and only then opens a socket; each early return leaves the reason in probe.answer,
 * which starts as noAnswer. probeFailureLine reads that result and should be given the same
 * hostPort and seconds.
 */
#include "tools/engine/serverprobe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tools/bridge/udprelay.h"

namespace {

using Clock = std::chrono::steady_clock;

// The engines' packets start with their type, 16 bits, high byte first: a
// status query and its answer.
constexpr unsigned char queryPacket = 13;
constexpr unsigned char queryAnswer = 14;
constexpr int resendMilliseconds = 500;

struct HostPort {
    std::string host;
    std::string port;
};

// Splitting at the last colon leaves the colons of an IPv6 address in the host:
// "[2001:db8::7]:2400" gives "2001:db8::7" and "2400". An empty host or port is refused.
bool splitHostPort(const std::string& text, HostPort& split) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    split.host = unbracketed(text.substr(0, colon));
    split.port = text.substr(colon + 1);
    // The digit and length checks run first, so std::stoul sees one to five digits and cannot
    // throw. "70000" passes them and fails the range check.
    return split.port.find_first_not_of("0123456789") == std::string::npos && split.port.size() <= 5 &&
           std::stoul(split.port) >= 1 && std::stoul(split.port) <= 65535;
}

}  // namespace

ServerProbe probeServer(const std::string& hostPort, int seconds) {
    ServerProbe probe;
    HostPort split;
    if (!splitHostPort(hostPort, split)) {
        probe.answer = ProbeAnswer::notHostPort;
        return probe;
    }
    probe.lookup = lookUpNumber(split.host);
    if (probe.lookup.found == NumberFound::noSuchName) {
        probe.answer = ProbeAnswer::notFound;
        return probe;
    }
    // IPv4 where the name has it, as the engine then goes there itself.
    const bool ipv6 = probe.lookup.found == NumberFound::onlyIpv6;
    const auto port = htons(static_cast<uint16_t>(std::stoul(split.port)));
    // Large enough for either family; size records how much of it the chosen one uses.
    sockaddr_storage server{};
    socklen_t size = 0;
    if (ipv6) {
        auto& address = reinterpret_cast<sockaddr_in6&>(server);
        address.sin6_family = AF_INET6;
        address.sin6_port = port;
        inet_pton(AF_INET6, probe.lookup.address6.c_str(), &address.sin6_addr);
        size = sizeof address;
    } else {
        auto& address = reinterpret_cast<sockaddr_in&>(server);
        address.sin_family = AF_INET;
        address.sin_port = port;
        inet_pton(AF_INET, probe.lookup.address.c_str(), &address.sin_addr);
        size = sizeof address;
    }
    const int fd = udpSocketToward(reinterpret_cast<sockaddr*>(&server), size);
    // A missing socket is reported like silence, as answer still holds noAnswer.
    if (fd < 0) return probe;
    const unsigned char query[2] = {0, queryPacket};
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    bool answered = false;
    while (!answered && Clock::now() < deadline) {
        send(fd, query, sizeof query, MSG_NOSIGNAL);
        // Capped by the deadline so that the last round does not overrun: with seconds = 1,
        // queries go out at about 0 and 500 ms, and the loop ends at 1000 ms.
        const Clock::time_point resend =
            std::min(deadline, Clock::now() + std::chrono::milliseconds(resendMilliseconds));
        // Waits for the answer until the next resend; a refusal (nobody on
        // the port yet) only means asking again later.
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(resend - Clock::now()).count();
            if (left <= 0) break;
            pollfd waiting{fd, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the top, where the time left is worked
            // out afresh and ends the round once it is used up.
            if (poll(&waiting, 1, static_cast<int>(left)) != 1) continue;
            unsigned char reply[2048];
            const ssize_t got = recv(fd, reply, sizeof reply, 0);
            // Both type bytes must match. Any other packet is ignored, and the wait goes on for
            // what remains of this round.
            if (got >= 2 && reply[0] == 0 && reply[1] == queryAnswer) {
                answered = true;
                break;
            }
            if (got < 0) {
                // The refusal is reported once; the pause to the resend
                // still follows.
                timespec pause{0, 0};
                // Without this pause a refusal would lead straight to the next send, and the loop
                // would fire queries without rest until the deadline. With 300 ms left, tv_sec is
                // 0 and tv_nsec 300000000.
                const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(resend - Clock::now()).count();
                if (rest > 0) {
                    pause.tv_sec = static_cast<time_t>(rest / 1000000000);
                    pause.tv_nsec = static_cast<long>(rest % 1000000000);
                    nanosleep(&pause, nullptr);
                }
                break;
            }
        }
    }
    close(fd);
    if (!answered) return probe;
    probe.answer = ProbeAnswer::answered;
    probe.ipv6 = ipv6;
    probe.address = (ipv6 ? probe.lookup.address6 : probe.lookup.address) + ":" + split.port;
    return probe;
}

std::string probeFailureLine(const ServerProbe& probe, const std::string& hostPort, int seconds) {
    HostPort split;
    // The result can be ignored: split is not used for notHostPort, which quotes the whole text,
    // and in the other failures the same text has already split well.
    splitHostPort(hostPort, split);
    switch (probe.answer) {
    case ProbeAnswer::answered: return "";
    case ProbeAnswer::notHostPort:
        return "the number " + hostPort + " is not a host and a port (1-65535); the game was not started";
    case ProbeAnswer::notFound: return numberProblemLine(probe.lookup, split.host);
    case ProbeAnswer::noAnswer: break;
    }
    return "Nobody answers at " + split.host + " (port " + split.port + ") after " + std::to_string(seconds) +
           " s: check the number, and that your friend is waiting for the call; the game was not started";
}
