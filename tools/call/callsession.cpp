/*
 * Takes a link that is already open through greetings, descriptions and agreement, in that order.
 * A failure prints its reason and clears play, which otherwise stays true, so going on to the game
 * is the default. A peer that does not greet as this program skips the later stages and still gets
 * its game.
 */
#include "tools/call/callsession.h"

#include <cstdlib>

#include "platform/settingvalues.h"
#include "tools/call/callreport.h"
#include "tools/call/exchange.h"

bool callWanted() {
    const char* setting = std::getenv("KELV_CALL");
    if (setting == nullptr || *setting == '\0') return true;
    // Text that parseSwitch gives no value for leaves the call on, as unset does.
    return parseSwitch(setting).value_or(true);
}

CallResult runCall(int fd, const GameDescription& mine, std::FILE* out, int input) {
    CallResult result;
    auto say = [&](const std::string& line) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
    };
    if (!sendGreeting(fd)) {
        say(callEndLine(CallEnd::lost));
        result.play = false;
        return result;
    }
    const Greeting greeting = readGreeting(fd, greetingWaitMs);
    if (greeting.lost) {
        say(callEndLine(CallEnd::lost));
        result.play = false;
        return result;
    }
    if (!greeting.ours) {
        for (const std::string& line : uncheckedReport().lines) say(line);
        // These bytes are already off the link, so the game would miss them if they were dropped
        // here.
        result.pending = greeting.received;
        return result;
    }
    const Descriptions told = exchangeDescriptions(fd, mine);
    if (!told.theirs) {
        say("The call failed before the game: " + told.problem + ".");
        result.play = false;
        return result;
    }
    result.checked = true;
    const CallEnd end = agreeToPlay(fd, compareGames(mine, *told.theirs, told.roundTripMs), input, out);
    if (end != CallEnd::play) {
        say(callEndLine(end));
        result.play = false;
    }
    return result;
}
