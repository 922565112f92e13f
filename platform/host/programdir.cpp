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
