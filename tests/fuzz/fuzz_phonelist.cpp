// Any text can stand in modem.num: the reading must keep every name and
// number within its 19 characters, and the chooser must stay within the
// entries read, whatever the user presses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "choosers/phonelist.h"
#include "platform/heap.h"
#include "records/selections.h"
#include "tests/support/machine.h"

static bool terminatedWithin(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* keys =
        "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
        "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
        "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
        "key DOWN\nkey UP\nkey UP\nclick 53 14\nclick 20 10\nkey ENTER\n";
    TestMachine pc;
    pc.writeFile("modem.num", std::string(reinterpret_cast<const char*>(data), size));
    pc.script(keys);
    ProgramRun run = pc.call([] { readPhoneList(); });
    if (run.exitCode != -1) std::abort();
    for (const PhoneEntry& entry : phoneList)
        if (!terminatedWithin(entry.name, sizeof entry.name) || !terminatedWithin(entry.number, sizeof entry.number))
            std::abort();
    if (!terminatedWithin(dialNumber, sizeof dialNumber)) std::abort();
    if (heapBlocksInUse() != 0) std::abort();
    return 0;
}
