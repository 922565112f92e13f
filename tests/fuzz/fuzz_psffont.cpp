// Any file can be named as the window's font: the reader must refuse what
// is not a whole PSF font with a reason, and what it takes must hold
// together (every glyph there, every code point naming one of them), so
// that picking the VGA's characters from it stays within its glyphs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/psffont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    PsfFont font;
    std::string error;
    // As a file's bytes, gzip-compressed or not: refused with a reason, or
    // taken as a font.
    PsfFont fromFile;
    if (!readPsfBytes(std::string(data, data + size), fromFile, error) && error.empty()) std::abort();
    error.clear();
    if (!parsePsfFont(bytes, font, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    size_t glyphBytes =
        static_cast<size_t>(font.glyphCount) * static_cast<size_t>(font.height) * static_cast<size_t>(font.bytesPerRow);
    if (font.width <= 0 || font.height <= 0 || font.bytesPerRow != (font.width + 7) / 8) std::abort();
    if (font.glyphCount <= 0 || font.bitmaps.size() != glyphBytes || glyphBytes > size) std::abort();
    for (const auto& [code, glyph] : font.glyphOfCode)
        if (glyph < 0 || glyph >= font.glyphCount) std::abort();
    VgaGlyphs glyphs;
    vgaGlyphsFromFont(font, glyphs, error);
    return 0;
}
