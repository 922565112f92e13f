// The engine that runs the game: DOSBox or a native engine through
// kelv-engine, the program next to the bridge, as KELV_ENGINE says or as
// the game folder and the installed engines decide.
#pragma once
#include <string>
#include <vector>

// True when a native engine runs the game.
bool nativeEngineWanted();

// Replaces the bridge with kelv-engine, given the same arguments. Returns
// only when that cannot be done, with the exit code to end with, after
// saying so in one line.
int runNativeEngine(const std::vector<std::string>& args);
