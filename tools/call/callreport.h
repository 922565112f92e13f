// What the launch screen says once the two sides have told each other their
// games: what will be played, the link's round trip, and every difference
// that matters. A difference that puts the game out of step asks before the
// game starts; one the game settles itself (it takes the first player's
// settings) is only said.
#pragma once
#include <string>
#include <vector>

#include "tools/call/description.h"

struct CallReport {
    std::vector<std::string> lines;
    bool ask = false;  // out of step: hang up or play anyway
};

inline constexpr const char* askLine = "ESC to hang up, any other key to play anyway";

// roundTripMs < 0 when it could not be measured.
CallReport compareGames(const GameDescription& mine, const GameDescription& theirs, int roundTripMs);

// The other side did not answer as this program: it connects as it always
// has, unchecked.
CallReport uncheckedReport();

// "deathmatch, Ultra-violence, MAP07, timer 5 min"
std::string gameSummary(const GameDescription& game);
