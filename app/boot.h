// One way to start the program on any backend: the real program, its test
// build, the test machine and the bench recorder all boot through here.
#pragma once
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/standins.h"

// Powers on a fresh virtual PC with this backend in use: every part of the
// model and every program-wide value in their power-on state, the
// environment (the host's, or empty) and the DOS current directory set.
void powerOn(Backend& machine, const std::string& directory, bool hostEnvironment);

// Starts the backend in use (Backend::start) and runs the program with
// these arguments, those after its name. Returns the code it exits with;
// when the backend cannot start, its line goes to standard error and the
// code is 1, with nothing run.
int runProgram(const std::vector<std::string>& arguments);

struct BootRun {
    std::string directory;
    bool hostEnvironment;
    std::vector<std::string> arguments;
    // What the host's settings decided: the engine's stand-ins, and what is
    // wrong with the settings ("" when nothing).
    GameStandIns standIns = {};
    std::string settingsProblem = {};
};

// The real program's run, in the current directory with the host's
// environment (the settings file's already joined to it) and these
// arguments: what is wrong with the settings, else what the engine that
// runs this folder's games stands in for.
BootRun hostBootRun(int argc, char** argv, const std::string& settingsProblem);

// The whole run: powerOn, then runProgram. The backend is out of use
// afterwards, also when something thrown ends the run early (a script that
// ran out).
int bootProgram(Backend& machine, const BootRun& run);
