#include "tools/engine/enginecall.h"

#include <unistd.h>

#include <cstdlib>

#include "tools/bridge/udpcall.h"
#include "tools/call/gamefacts.h"
#include "tools/router/numberlookup.h"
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

}  // namespace

int callBeforeEngine(const std::vector<std::string>& arguments, const std::string& responseText,
                     const std::string& folder, CallLink& link) {
    // A call agreed with this program is kept as the game's link.
    int kept = -1;
    const std::string number = after(arguments, "-connect");
    if (!number.empty()) {
        const std::size_t colon = number.rfind(':');
        const unsigned port = static_cast<unsigned>(std::atoi(number.c_str() + colon + 1));
        const bool play = callAcross(unbracketed(number.substr(0, colon)), port,
                                     describeGame(responseText, folder, GameEngine::native, CallRole::calls), &kept);
        link.adopt(kept);
        return play ? exitOk : exitProblem;
    }
    if (!has(arguments, "-privateserver")) return exitOk;

    const unsigned port = static_cast<unsigned>(std::atoi(after(arguments, "-port").c_str()));
    // ESC or Ctrl-C gives the wait up; then nothing is started.
    const FirstCaller first = waitForFirstCaller(port, STDIN_FILENO);
    // An engine's first packet is left unread: it sends it again until the
    // engine here answers.
    if (first.packets >= 0) close(first.packets);
    if (first.end == WaitEnd::gaveUp || first.end == WaitEnd::interrupted) {
        if (first.call >= 0) close(first.call);
        return givenUpStatus(first.end, first.signal);
    }
    // Unready, the engine says what keeps it from the port; unchecked, the
    // game goes on as it always did.
    if (first.call < 0) {
        sayUnchecked();
        return exitOk;
    }
    const bool play =
        callOn(first.call, describeGame(responseText, folder, GameEngine::native, CallRole::waits), &kept);
    link.adopt(kept);
    return play ? exitOk : exitProblem;
}
