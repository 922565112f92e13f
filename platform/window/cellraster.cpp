// Text cells to pixels, as the VGA's attribute controller draws them.
#include "platform/window/cellraster.h"

namespace {

constexpr int underlineFirst = 13, underlineLast = 14;

bool repeatsEighthColumn(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

}  // namespace

CursorRows cursorRows(CursorShape shape) {
    switch (shape) {
    case CursorShape::normal: return {underlineFirst, underlineLast};
    case CursorShape::solid: return {0, cellHeight - 1};
    case CursorShape::hidden: break;
    }
    // The last row lies before the first, so the loop in rasterCursor runs no times and a hidden
    // cursor draws nothing.
    return {0, -1};
}

void rasterCell(const VgaGlyphs& glyphs, uint8_t character, Pixel foreground, Pixel background, Pixel* pixels,
                int pitch) {
    bool ninth = repeatsEighthColumn(character);
    for (int y = 0; y < cellHeight; y++) {
        uint8_t bits = glyphs.rows[character][y];
        Pixel* line = pixels + y * pitch;
        // The top bit is the leftmost pixel: a row of 0x81 lights columns 0 and 7.
        for (int x = 0; x < 8; x++) line[x] = bits & (0x80 >> x) ? foreground : background;
        // Bit 0 is the eighth column, so a row of 0xFF in character 0xC4 runs on through all nine
        // pixels.
        line[8] = ninth && (bits & 1) ? foreground : background;
    }
}

void rasterCursor(CursorShape shape, Pixel foreground, Pixel* pixels, int pitch) {
    CursorRows rows = cursorRows(shape);
    for (int y = rows.first; y <= rows.last; y++)
        for (int x = 0; x < cellWidth; x++) pixels[y * pitch + x] = foreground;
}

void rasterScreen(const VgaGlyphs& glyphs, const uint8_t cells[screenRows][screenColumns][2], const Pixel colours[16],
                  Pixel* picture) {
    for (int row = 1; row <= screenRows; row++)
        for (int column = 1; column <= screenColumns; column++) {
            const uint8_t* cell = cells[row - 1][column - 1];
            // Attribute 0x1E gives foreground 14 and background 1. Bit 7 is masked off, so 0x9E
            // draws the same and the background index stays within 0 to 7.
            rasterCell(glyphs, cell[0], colours[cell[1] & 0x0F], colours[(cell[1] >> 4) & 0x07],
                       cellPixels(picture, column, row), screenWidth);
        }
}
