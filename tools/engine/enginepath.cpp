#include "tools/engine/enginepath.h"

#include "platform/host/programs.h"

EngineChoice chooseEngine(const char* setting, const char* searchPath) {
    std::string name = setting && *setting ? setting : "chocolate-doom";
    EngineChoice choice;
    if (name == "dosbox") {
        choice.problem = "KELV_ENGINE=dosbox plays in DOSBox: unset COMSPEC for that";
    } else if (name.find('/') != std::string::npos) {
        if (isProgram(name)) choice.path = name;
        else choice.problem = "no engine at " + name + " (KELV_ENGINE)";
    } else {
        // Debian puts the engines in /usr/games.
        choice.path = findProgram(name, searchPath ? searchPath : "", {"/usr/games"});
        if (!choice.path.empty()) return choice;
        if (name == "chocolate-doom" || name == "crispy-doom")
            choice.problem = name + " is not installed: apt-get install " + name;
        else
            choice.problem = "no engine " + name + " on PATH or in /usr/games (KELV_ENGINE)";
    }
    return choice;
}
