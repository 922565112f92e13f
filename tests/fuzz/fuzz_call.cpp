// The other side's description of its game arrives from the network: any
// bytes must be refused or read within the bounds, and what is read must
// be written back as the same facts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/call/description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<GameDescription> read = decodeDescription(bytes);
    if (!read) return 0;
    if (read->files.size() > descriptionMaxFiles || read->skill < 1 || read->skill > 5 || read->level < 1 ||
        read->level > 32 || read->mode < 0 || read->mode > 2)
        std::abort();
    const std::string written = encodeDescription(*read);
    const std::optional<GameDescription> again = decodeDescription(written);
    if (!again || encodeDescription(*again) != written) std::abort();
    return 0;
}
