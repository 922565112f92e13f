/*
 * Decides whether a native engine runs the game and, separately, hands this process over to
 * kelv-engine. The decision comes from the environment, the current folder and the search path.
 * The handover uses execv, so its code after that call runs only on failure.
 */
#include "tools/bridge/engine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/host/gameengine.h"
#include "platform/host/programdir.h"
#include "tools/toolkit/exitcodes.h"
#include "tools/toolkit/reporter.h"

bool nativeEngineWanted() {
    std::error_code error;
    // Given an error_code, current_path returns an empty path on failure instead of throwing.
    const std::string folder = std::filesystem::current_path(error).string();
    const EngineDecision engine = decideEngine(std::getenv("KELV_ENGINE"), std::getenv("KELV_DOSBOX"), folder,
                                               programSearchPath(std::getenv("PATH")).c_str());
    // An engine named but not found is kelv-engine's to report.
    return engine.kind == EngineKind::native;
}

int runNativeEngine(const std::vector<std::string>& args) {
    // kelv-engine is installed beside the bridge.
    const std::string engine = programDirectory() + "/kelv-engine";
    std::vector<std::string> argv = {engine};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // These pointers lead into argv's strings, so argv must stay unchanged until execv.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    // Saved at once, since later library calls may change errno.
    const int error = errno;
    const char* named = std::getenv("KELV_ENGINE");
    if (error == ENOENT || error == ENOTDIR)
        return fail(std::string("KELV_ENGINE=") + (named && *named ? named : "(chosen by itself)") +
                        " needs kelv-engine next to the bridge, and there is none at " + engine,
                    exitNotFound);
    return fail("cannot start " + engine + ": " + std::strerror(error), exitCannotRun);
}
