// Where the running program's own binary lies, so that the tools shipped
// with it (the DOSBox bridge) are found from there.
#pragma once
#include <string>

// The directory of the running binary; "." when the system does not say.
std::string programDirectory();

// A tool the program runs: beside the binary (a build tree), or else where
// an install put it (<prefix>/lib/morvane2 beside <prefix>/bin). Both are
// found from the binary's own place, so a build never reaches a copy
// installed elsewhere on the machine.
std::string toolPath(const std::string& name);
