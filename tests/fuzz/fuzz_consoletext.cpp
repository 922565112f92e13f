// A game's output can be any bytes: the console's decoder must give the
// same text and leave the cursor keys in the same mode however the reads
// cut it, never more bytes than it was given, and no control but those the
// console acts on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/window/consoletext.h"

namespace {

struct Decoded {
    std::string text;
    bool applicationCursorKeys;
};

Decoded decoded(const char* bytes, size_t size, size_t cut) {
    ConsoleTextDecoder decoder;
    std::string text = consoleTextOf(decoder, bytes, cut);
    text += consoleTextOf(decoder, bytes + cut, size - cut);
    return {text + consoleTextEnd(decoder), decoder.applicationCursorKeys};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1, cut = data[0] % (length + 1);
    const Decoded at = decoded(bytes, length, cut);
    const Decoded whole = decoded(bytes, length, 0);
    if (at.text != whole.text || at.applicationCursorKeys != whole.applicationCursorKeys) std::abort();
    if (whole.text.size() > length) std::abort();
    for (char c : whole.text) {
        auto u = static_cast<uint8_t>(c);
        if (u < 0x20 && u != '\n' && u != '\r' && u != '\t' && u != '\b') std::abort();
        if (u == 0x7F) std::abort();
    }
    return 0;
}
