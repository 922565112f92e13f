// The engine that runs the game: DOSBox (the default, or KELV_ENGINE=dosbox)
// or a native engine through kelv-engine, the program next to the bridge.
#pragma once
#include <string>
#include <vector>

// True when KELV_ENGINE asks for another engine than DOSBox.
bool nativeEngineWanted();

// Replaces the bridge with kelv-engine, given the same arguments. Returns
// only when that cannot be done, with the exit code to end with, after
// saying so in one line.
int runNativeEngine(const std::vector<std::string>& args);
