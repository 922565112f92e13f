// The call on a link just made, as the launch screen shows it: the greeting,
// then, when the other side is this program, the games told and compared,
// the round trip and, for what would put the game out of step, the question.
#pragma once
#include <cstdio>
#include <string>

#include "tools/call/description.h"

struct CallResult {
    bool play = true;      // go on to the game
    bool checked = false;  // the other side was this program and told its game
    // Bytes the other side sent that are the game's own (a peer that is
    // not this program), to hand on before anything else.
    std::string pending;
};

// KELV_CALL: off ("no", "0", "off") starts two-player games without the
// call, as links were made before it; on, or unset, calls.
bool callWanted();

// Lines go to out; the question reads its key from input.
CallResult runCall(int fd, const GameDescription& mine, std::FILE* out, int input);
