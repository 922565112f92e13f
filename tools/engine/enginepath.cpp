/*
 * Picks the native engine to start from the setting and the search path. Each way through fills
 * either the path or the problem, so an empty path comes with a line to show the player.
 */
#include "tools/engine/enginepath.h"

#include "platform/host/gameengine.h"
#include "platform/host/programs.h"

EngineChoice chooseEngine(const char* setting, const char* path) {
    const std::string searchPath = programSearchPath(path);
    EngineChoice choice;
    // Null is tested first, as a std::string cannot be made from it.
    if (!setting || !*setting) {
        choice.path = firstNativeEngine(searchPath);
        if (choice.path.empty()) choice.problem = "no native engine is installed: apt-get install chocolate-doom";
        return choice;
    }
    const std::string name = setting;
    // Tested before any search, so a dosbox on the path is not taken for a native engine.
    if (name == "dosbox") {
        choice.problem = "KELV_ENGINE=dosbox plays in DOSBox: unset COMSPEC for that";
    } else if (name.find('/') != std::string::npos) {
        // A name with a slash is used as it stands, without a search.
        if (isProgram(name)) choice.path = name;
        else choice.problem = "no engine at " + name + " (KELV_ENGINE)";
    } else {
        choice.path = findProgram(name, searchPath);
        if (!choice.path.empty()) return choice;
        if (name == "chocolate-doom" || name == "crispy-doom")
            choice.problem = name + " is not installed: apt-get install " + name;
        else choice.problem = "no engine " + name + " on PATH or in /usr/games (KELV_ENGINE)";
    }
    return choice;
}
