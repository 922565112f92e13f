#include "platform/host/programdir.h"

#include <unistd.h>

#include <climits>

std::string programDirectory() {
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

std::string toolPath(const std::string& name) {
    const std::string directory = programDirectory();
    std::string beside = directory + "/" + name;
    std::string installed = directory + "/" KELV_TOOL_DIR "/" + name;
    if (access(beside.c_str(), X_OK) != 0 && access(installed.c_str(), X_OK) == 0) return installed;
    return beside;
}
