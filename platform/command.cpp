#include "platform/command.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/backend.h"
#include "platform/dosfiles.h"
#include "platform/environment.h"

static std::string programDirectory() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = 0;
    std::string full = path;
    auto slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}

// Where an installed program keeps its tools, seen from its own directory
// (<prefix>/bin and <prefix>/lib/morvane2 after an install).
#ifndef KELV_TOOL_DIR
#define KELV_TOOL_DIR "../lib/morvane2"
#endif

// A tool the program runs: beside the binary (a build tree) or else where the
// install put it. Both are found from the binary's own place, so a build never
// reaches a copy installed elsewhere on the machine.
static std::string toolPath(const std::string& name) {
    const std::string directory = programDirectory();
    const std::string beside = directory + "/" + name;
    const std::string installed = directory + "/" KELV_TOOL_DIR "/" + name;
    if (access(beside.c_str(), X_OK) != 0 && access(installed.c_str(), X_OK) == 0) return installed;
    return beside;
}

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
