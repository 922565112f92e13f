#include "tools/bridge/udpcall.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "tools/bridge/listener.h"
#include "tools/call/callreport.h"
#include "tools/call/callsession.h"
#include "tools/call/exchange.h"

int boundUdp(unsigned port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

FirstCaller waitForFirstCaller(unsigned port, int input) {
    FirstCaller first;
    const int caller = listenOn(port);
    first.packets = boundUdp(port);
    if (caller < 0 || first.packets < 0) {
        if (caller >= 0) close(caller);
        return first;
    }
    first.ready = true;
    const PlayerWait wait = waitUnlessGivenUp({caller, first.packets}, input, -1);
    first.end = wait.end;
    first.signal = wait.signal;
    if (wait.end == WaitEnd::ready && wait.ready == 0) first.call = acceptCaller(caller, -1, 0).fd;
    close(caller);
    return first;
}

void sayUnchecked() {
    for (const std::string& line : uncheckedReport().lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool callOn(int fd, const GameDescription& mine, int* kept) {
    const CallResult call = runCall(fd, mine, stdout, STDIN_FILENO);
    if (kept != nullptr && call.play && call.checked) *kept = fd;
    else close(fd);
    return call.play;
}

bool callAcross(const std::string& host, unsigned port, const GameDescription& mine, int* kept) {
    // Tried again for the same two seconds while nothing listens yet.
    const int fd = connectWithin(host, port, greetingWaitMs / 1000, [] {});
    if (fd < 0) {
        sayUnchecked();
        return true;
    }
    return callOn(fd, mine, kept);
}
