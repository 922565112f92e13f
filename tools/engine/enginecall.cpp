#include "tools/engine/enginecall.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/bridge/listener.h"
#include "tools/call/callreport.h"
#include "tools/call/callsession.h"
#include "tools/call/exchange.h"
#include "tools/call/gamefacts.h"
#include "tools/toolkit/exitcodes.h"
#include "tools/toolkit/playerkeys.h"

namespace {

std::string after(const std::vector<std::string>& arguments, const char* word) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == word) return arguments[i + 1];
    return "";
}

bool has(const std::vector<std::string>& arguments, const char* word) {
    for (const std::string& argument : arguments)
        if (argument == word) return true;
    return false;
}

void sayUnchecked() {
    for (const std::string& line : uncheckedReport().lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool callOn(int fd, const GameDescription& mine) {
    const CallResult call = runCall(fd, mine, stdout, STDIN_FILENO);
    close(fd);
    return call.play;
}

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

}  // namespace

int callBeforeEngine(const std::vector<std::string>& arguments, const std::string& responseText,
                     const std::string& folder) {
    const std::string number = after(arguments, "-connect");
    if (!number.empty()) {
        const std::size_t colon = number.rfind(':');
        const unsigned port = static_cast<unsigned>(std::atoi(number.c_str() + colon + 1));
        // Tried again for the same two seconds while nothing listens yet.
        const int fd = connectWithin(number.substr(0, colon), port, greetingWaitMs / 1000, [] {});
        if (fd < 0) {
            sayUnchecked();
            return exitOk;
        }
        return callOn(fd, describeGame(responseText, folder, GameEngine::native, CallRole::calls)) ? exitOk
                                                                                                   : exitProblem;
    }
    if (!has(arguments, "-privateserver")) return exitOk;

    const unsigned port = static_cast<unsigned>(std::atoi(after(arguments, "-port").c_str()));
    const int caller = listenOn(port);
    const int packets = boundUdp(port);
    if (caller < 0 || packets < 0) {
        // The engine says what keeps it from the port; unchecked, the
        // game goes on as it always did.
        if (caller >= 0) close(caller);
        if (packets >= 0) close(packets);
        sayUnchecked();
        return exitOk;
    }
    // ESC or Ctrl-C gives the wait up; then nothing is started.
    const PlayerWait wait = waitUnlessGivenUp({caller, packets}, STDIN_FILENO, -1);
    // An engine's first packet is left unread: it sends it again until the
    // engine here answers.
    close(packets);
    if (wait.end == WaitEnd::gaveUp || wait.end == WaitEnd::interrupted) {
        close(caller);
        return givenUpStatus(wait.end, wait.signal);
    }
    if (wait.end != WaitEnd::ready || wait.ready != 0) {
        close(caller);
        sayUnchecked();
        return exitOk;
    }
    const CallerWait taken = acceptCaller(caller, -1, 0);
    close(caller);
    const int fd = taken.fd;
    if (fd < 0) {
        sayUnchecked();
        return exitOk;
    }
    return callOn(fd, describeGame(responseText, folder, GameEngine::native, CallRole::waits)) ? exitOk : exitProblem;
}
