// Where the running program's own binary lies, so that the tools shipped
// with it (the DOSBox bridge) are found beside it.
#pragma once
#include <string>

// The directory of the running binary; "." when the system does not say.
std::string programDirectory();
