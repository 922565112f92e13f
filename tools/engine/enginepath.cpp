#include "tools/engine/enginepath.h"

#include <sys/stat.h>
#include <unistd.h>

static bool isProgram(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

static std::string lookUp(const std::string& name, const std::string& searchPath) {
    std::string dirs = searchPath + ":/usr/games";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && isProgram(dir + "/" + name)) return dir + "/" + name;
        start = end + 1;
    }
    return "";
}

EngineChoice chooseEngine(const char* setting, const char* searchPath) {
    std::string name = setting && *setting ? setting : "chocolate-doom";
    EngineChoice choice;
    if (name == "dosbox") {
        choice.problem = "KELV_ENGINE=dosbox plays in DOSBox: unset COMSPEC for that";
    } else if (name.find('/') != std::string::npos) {
        if (isProgram(name)) choice.path = name;
        else choice.problem = "no engine at " + name + " (KELV_ENGINE)";
    } else {
        choice.path = lookUp(name, searchPath ? searchPath : "");
        if (!choice.path.empty()) return choice;
        if (name == "chocolate-doom" || name == "crispy-doom")
            choice.problem = name + " is not installed: apt-get install " + name;
        else
            choice.problem = "no engine " + name + " on PATH or in /usr/games (KELV_ENGINE)";
    }
    return choice;
}
