// The VGA's text mode in pixels: 80x25 cells of 9x16, each the font's 8
// columns and a ninth, in the colours of its attribute.
#pragma once
#include <cstdint>

#include "platform/console.h"
#include "platform/window/psffont.h"

constexpr int cellWidth = 9, cellHeight = 16;
constexpr int screenWidth = screenColumns * cellWidth;  // 720
constexpr int screenHeight = screenRows * cellHeight;   // 400

// A pixel as 0x00RRGGBB.
using Pixel = uint32_t;

// The rows of the cursor in its cell, as the VGA BIOS sets them for the
// 16-line font: the normal cursor is an underline on rows 13 and 14, the
// solid one fills the cell.
struct CursorRows {
    int first, last;
};
CursorRows cursorRows(CursorShape shape);

// Draws one cell at pixels (its top-left pixel), pitch pixels a line. The
// ninth column repeats the eighth for the line-drawing characters
// 0xC0-0xDF, so their lines join, and is background for every other one.
void rasterCell(const VgaGlyphs& glyphs, uint8_t character, Pixel foreground, Pixel background, Pixel* pixels,
                int pitch);

// Draws the cursor over a cell drawn before, in its foreground colour, across
// all nine columns.
void rasterCursor(CursorShape shape, Pixel foreground, Pixel* pixels, int pitch);

// The cell of a 720x400 picture at 1-based (column, row).
inline Pixel* cellPixels(Pixel* picture, int column, int row) {
    return picture + (row - 1) * cellHeight * screenWidth + (column - 1) * cellWidth;
}

// Draws every cell of a screen (character and attribute bytes, [row][column])
// into a 720x400 picture, the attribute's foreground (bits 0-3) and
// background (bits 4-6) taken from the 16 text colours.
void rasterScreen(const VgaGlyphs& glyphs, const uint8_t cells[screenRows][screenColumns][2], const Pixel colours[16],
                  Pixel* picture);
