// Running the engine: started from its argument vector as it stands (no
// shell), in the current folder with the terminal it was given, and waited
// for. While it runs, each game it saves is copied to the game folder as
// soon as it is finished: renamed into place, or closed while the engine
// runs on. The engine ends with this program, however this program ends.
#pragma once
#include <string>
#include <vector>

#include "tools/engine/calllink.h"
#include "tools/engine/savefolder.h"

struct EngineEnd {
    int status = -1;      // exit code, or 128 + the signal that ended it; -1 when unknown
    int passedOn = 0;     // a signal that asked this program to end, passed on to the engine
    bool killed = false;  // ended by a signal: what it was writing may be torn
    std::string problem;  // why it did not start
    bool cut = false;     // the call's link was cut, and the engine ended
};

// The link's news is waited for too: when it was cut the engine is ended.
EngineEnd runEngine(const std::vector<std::string>& argv, bool inputFromNul, SaveFolder& saves, CallLink& link);
