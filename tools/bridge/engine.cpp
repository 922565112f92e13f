#include "tools/bridge/engine.h"

#include "platform/host/gameengine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

bool nativeEngineWanted() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    const EngineDecision engine =
        decideEngine(std::getenv("KELV_ENGINE"), std::getenv("KELV_DOSBOX"), folder,
                     programSearchPath(std::getenv("PATH")).c_str());
    // An engine named but not found is kelv-engine's to report.
    const char* named = std::getenv("KELV_ENGINE");
    return engine.kind == EngineKind::native || (named && *named && std::strcmp(named, "dosbox") != 0);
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
        const char* named = std::getenv("KELV_ENGINE");
        std::fprintf(stderr, "bridge: KELV_ENGINE=%s needs kelv-engine next to the bridge, and there is none at %s\n",
                     named && *named ? named : "(chosen by itself)", engine.c_str());
        return 127;
    }
    std::fprintf(stderr, "bridge: cannot start %s: %s\n", engine.c_str(), std::strerror(error));
    return 126;
}
