// Whatever a terminal sends, and however the bytes are split over reads
// (a read may end anywhere, even inside a key sequence or a UTF-8
// character), the parser must give the same keys and mouse changes, each a
// key or a mouse report the PC can have. The answers it keeps apart are
// the same too, and what the palette takes of them and would send back to
// the terminal holds no control but the ESC of its own strings.
//
// The input's first byte chooses the split; the rest are the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/terminal/terminput.h"
#include "platform/terminal/termpalette.h"

namespace {

bool sameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.code == b.code && a.scan == b.scan && a.x == b.x && a.y == b.y &&
           a.buttons == b.buttons;
}

bool possibleEvent(const InputEvent& e) {
    if (e.kind == InputEvent::mouse)
        return e.x >= 0 && e.x <= 639 && e.y >= 0 && e.y <= 199 && e.buttons >= 0 && e.buttons <= 7;
    if (e.code == 0) return e.scan >= 1 && e.scan <= 255;
    return e.code >= 1 && e.code <= 255 && e.scan == 0;
}

// Feeds the bytes in reads of the lengths `nextLength` gives, then lets the
// wait for the rest of a sequence run out, as the terminal does when no
// more bytes come.
template <typename NextLength>
std::vector<InputEvent> parseInReads(const uint8_t* bytes, size_t size, NextLength nextLength, InputParser& parser) {
    parserStart(parser);
    std::vector<InputEvent> events;
    for (size_t at = 0; at < size;) {
        size_t length = nextLength();
        if (length == 0 || length > size - at) length = size - at;
        parserFeed(parser, bytes + at, length, events);
        at += length;
    }
    if (parserWaiting(parser)) parserTimeout(parser, events);
    if (parserWaiting(parser)) std::abort();
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint32_t seed = data[0];
    const uint8_t* bytes = data + 1;
    size -= 1;

    InputParser wholeParser, oneByOneParser, drawnParser;
    std::vector<InputEvent> whole = parseInReads(
        bytes, size, [] { return size_t{0}; }, wholeParser);
    std::vector<InputEvent> oneByOne = parseInReads(
        bytes, size, [] { return size_t{1}; }, oneByOneParser);
    // Reads of 1 to 8 bytes, the lengths drawn from the seed.
    uint32_t state = seed * 2654435761u + 1;
    std::vector<InputEvent> drawn = parseInReads(
        bytes, size,
        [&state] {
            state = state * 1103515245u + 12345u;
            return size_t{1 + (state >> 16) % 8};
        },
        drawnParser);

    for (const InputParser* other : {&oneByOneParser, &drawnParser})
        if (other->replies != wholeParser.replies || other->attributeReplies != wholeParser.attributeReplies)
            std::abort();
    TerminalPalette palette;
    paletteStart(palette, PaletteStyle::xterm);
    for (const std::string& reply : wholeParser.replies) takePaletteAnswer(palette, reply);
    std::string back = paletteGiveBack(palette);
    for (size_t i = 0; i < back.size(); i++) {
        unsigned char c = static_cast<unsigned char>(back[i]);
        if (c == 0x1B ? i + 1 >= back.size() || (back[i + 1] != ']' && back[i + 1] != '\\') : c < 0x20 || c > 0x7E)
            std::abort();
    }

    for (const auto* other : {&oneByOne, &drawn}) {
        if (other->size() != whole.size()) std::abort();
        for (size_t i = 0; i < whole.size(); ++i)
            if (!sameEvent(whole[i], (*other)[i])) std::abort();
    }
    for (const InputEvent& e : whole)
        if (!possibleEvent(e)) std::abort();
    return 0;
}
