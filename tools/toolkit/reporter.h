// What a tool says, one line each on standard error, named by the tool:
// "bridge: DOSBox is not installed".
#pragma once
#include <string>

// The tool's name, set once at its start.
void reporterName(const std::string& tool);
const std::string& reporterName();

// Says the line.
void report(const std::string& line);
// Says the line and gives the exit code to end with.
int fail(const std::string& line, int status);
