#include "tools/bridge/engine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/programdir.h"
#include "tools/toolkit/exitcodes.h"
#include "tools/toolkit/reporter.h"

bool nativeEngineWanted() {
    const char* engine = std::getenv("KELV_ENGINE");
    return engine != nullptr && *engine != '\0' && std::strcmp(engine, "dosbox") != 0;
}

int runNativeEngine(const std::vector<std::string>& args) {
    // kelv-engine is installed beside the bridge.
    const std::string engine = programDirectory() + "/kelv-engine";
    std::vector<std::string> argv = {engine};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        return fail(std::string("KELV_ENGINE=") + std::getenv("KELV_ENGINE") +
                        " needs kelv-engine next to the bridge, and there is none at " + engine,
                    exitNotFound);
    return fail("cannot start " + engine + ": " + std::strerror(error), exitCannotRun);
}
