#include "tools/bridge/engine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

bool nativeEngineWanted() {
    const char* engine = std::getenv("KELV_ENGINE");
    return engine != nullptr && *engine != '\0' && std::strcmp(engine, "dosbox") != 0;
}

// The folder of this program itself: kelv-engine is installed beside it.
static std::filesystem::path ownFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

int runNativeEngine(const std::vector<std::string>& args) {
    const std::filesystem::path engine = ownFolder() / "kelv-engine";
    std::vector<std::string> argv = {engine.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        std::fprintf(stderr, "bridge: KELV_ENGINE=%s needs kelv-engine next to the bridge, and there is none at %s\n",
                     std::getenv("KELV_ENGINE"), engine.c_str());
        return 127;
    }
    std::fprintf(stderr, "bridge: cannot start %s: %s\n", engine.c_str(), std::strerror(error));
    return 126;
}
