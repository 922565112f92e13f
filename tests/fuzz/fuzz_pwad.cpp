// Any file can be listed as a WAD: the reader must end promptly, stay
// within its buffers, and an untag must take back exactly what the tag of
// the same file counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "choosers/pwad.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "tests/support/machine.h"

// Keys for every message box four reads can show: each read warns at most
// once per level, or once that the file is no PWAD.
static std::string dismissKeys() {
    std::string keys;
    for (int i = 0; i < 4 * 32 + 4; ++i) keys += "key X\n";
    return keys;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string keys = dismissKeys();
    TestMachine pc;
    pc.writeFile("FUZZ.WAD", std::string(reinterpret_cast<const char*>(data), size));
    pc.script(keys);
    int hidden = mouse.hideCounter;
    int results[4] = {-1, -1, -1, -1};
    ProgramRun run = pc.call([&] {
        results[0] = readPwadLevels("FUZZ.WAD", 1);
        results[1] = readPwadLevels("FUZZ.WAD", 1);
        for (int16_t use : levelUse)
            if (use < 0) std::abort();
        results[2] = readPwadLevels("FUZZ.WAD", 0);
        results[3] = readPwadLevels("FUZZ.WAD", 0);
    });
    if (run.scriptRanOut || run.exitCode != -1) std::abort();
    for (int result : results)
        if (result != results[0] || (result != 0 && result != 1)) std::abort();
    for (int16_t use : levelUse)
        if (use != 0) std::abort();
    if (heapBlocksInUse() != 0 || mouse.hideCounter != hidden) std::abort();
    return 0;
}
