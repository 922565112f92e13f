/*
 * Runs one command line through an interpreter chosen afresh on each call. A variable that is set
 * but empty counts as unset, so the search falls through to the next choice.
 */
#include "platform/command.h"

#include <vector>

#include "platform/backend.h"
#include "platform/dosfiles.h"
#include "platform/environment.h"
#include "platform/host/programdir.h"

std::string commandInterpreter() {
    const char* comspec = environmentGet("COMSPEC");
    if (comspec && *comspec) return comspec;
    const char* bridge = environmentGet("KELV_BRIDGE");
    if (bridge && *bridge) return bridge;
    return toolPath("bridge");
}

int runCommandLine(const char* line) {
    // The line reaches the interpreter as one argument; no shell sees it.
    std::vector<std::string> argv = {commandInterpreter(), "/C", line};
    return backend->runChild(argv, dosDirectory());
}
