/*
 * Settles how a UDP game's two sides meet over TCP first. The waiting side holds a TCP listener
 * and a UDP socket on one port number and sees which is used first; the calling side connects and
 * goes straight on to callOn, which runs the call and settles who owns the connection.
 */
#include "tools/bridge/udpcall.h"

#include <unistd.h>

#include <cstdio>

#include "tools/bridge/listener.h"
#include "tools/call/callreport.h"
#include "tools/call/callsession.h"
#include "tools/call/exchange.h"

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
    // Index 0 is the TCP listener in the list given to the wait; index 1 means a packet, and call
    // stays -1.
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
    // kept is written only for a checked call that goes on to play, so the caller should set it
    // beforehand.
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
