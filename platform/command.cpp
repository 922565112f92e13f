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

std::string commandInterpreter() {
    const char* comspec = environmentGet("COMSPEC");
    if (comspec && *comspec) return comspec;
    const char* bridge = environmentGet("KELV_BRIDGE");
    if (bridge && *bridge) return bridge;
    return programDirectory() + "/bridge";
}

int runCommandLine(const char* line) {
    // The line reaches the interpreter as one argument; no shell sees it.
    std::vector<std::string> argv = {commandInterpreter(), "/C", line};
    return backend->runChild(argv, dosDirectory());
}
