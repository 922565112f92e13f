// What the command interpreter is asked to run: the game itself
// ("doom2.exe", the run-alone launch), or the program's batch file, whose
// first command starts the game (one player) or the two-player driver.
#pragma once
#include <string>

#include "tools/dosline/launchcommand.h"

struct CommandReading {
    LaunchCommand command;
    std::string problem;  // why nothing can run, "" when the command stands
};

// The interpreter's line, run in the game folder: the game, or a batch
// file read from the folder.
CommandReading readInterpreterLine(const std::string& line, const std::string& folder);
