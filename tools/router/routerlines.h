// What the waiting side's player reads on the launch screen about the
// router: who to give which number, or what to do instead.
#pragma once
#include <string>

#include "tools/router/portmapping.h"

// The lines for a game waiting on the mapping's port; routerAsked is false
// when the player turned the asking off (router = no).
std::string waitingLines(const PortMapping& mapping, bool routerAsked);
