// A game folder from someone else gives the tools their text: the user's
// DOSBox configuration, the response file a native engine is given, and
// the number the bridge dials for DOSBox's modem. The first byte picks which. The configuration kept must read the same
// once more (nothing of [autoexec] left to find); the engine's arguments,
// once found safe, must hold no word it would read as a response file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/bridge/dosboxconf.h"
#include "tools/bridge/response.h"
#include "tools/engine/folderwords.h"
#include "tools/engine/parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 8 == 7) {
        // The number leads to a host and a port, or is refused; the driver's
        // copy names the relay in its place.
        const TwoPlayerSetup setup = readTwoPlayerSetup(text);
        const DialTarget target = dialTarget(setup.number, 2342);
        if (target.valid && (target.host.empty() || target.port < 1 || target.port > 65535)) std::abort();
        const std::string copy = withDialNumber(text, "127.0.0.1:4100");
        if (!setup.number.empty() && readTwoPlayerSetup(copy).number != "127.0.0.1:4100") std::abort();
        return 0;
    }
    if (data[0] % 2 == 0) {
        const std::string kept = withoutAutoexec(text);
        if (withoutAutoexec(kept) != kept || kept.size() > text.size()) std::abort();
        return 0;
    }
    const LaunchKind kind = data[0] % 4 == 1 ? LaunchKind::game : LaunchKind::driver;
    const EngineParameters parameters =
        engineParameters(text, kind, "2342", [](const std::string& name) { return name.size() % 3 ? name : ""; });
    if (!parameters.problem.empty()) return 0;
    if (!folderWordsProblem(parameters.folderWords, "/nonexistent").empty()) return 0;
    for (const std::string& word : parameters.arguments)
        if (!word.empty() && word[0] == '@') std::abort();
    for (const std::string& word : parameters.folderWords)
        if (!word.empty() && word[0] == '@') std::abort();
    return 0;
}
