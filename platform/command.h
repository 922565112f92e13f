// The command interpreter: a line runs as "COMSPEC /C <line>" in the current
// directory, with the environment, and is waited for.
#pragma once
#include <string>

// Returns the interpreter's exit status, or -1 when nothing could be started.
int runCommandLine(const char* line);

// The interpreter to use: COMSPEC, else the DOSBox bridge shipped with the
// program, beside it or where it was installed (KELV_BRIDGE overrides its
// place).
std::string commandInterpreter();
