// The picture a screen backend shows: the console's cells as the PC's video
// card puts them out, the mouse pointer laid over them, the 16 text colours
// as the DAC gives them, and the text cursor. Every backend takes it from
// here, so all of them show the same thing.
#pragma once
#include <cstdint>

#include "platform/console.h"

struct Rgb {
    uint8_t red, green, blue;
};

// A 6-bit DAC register (0-63 a component) as 8-bit RGB; 63 is full 255.
Rgb dacToRgb(const uint8_t reg[3]);

// The text-mode mouse driver draws its pointer by inverting the colours of
// the cell under it; the blink (bright background) bit stays.
constexpr uint8_t pointerMask = 0x77;

// The cell under the pointer while the driver shows it (1-based); false
// while it is hidden or no driver is installed.
bool pointerCell(int& column, int& row);

struct ScreenFrame {
    // Character and attribute of each cell, the pointer's cell inverted.
    uint8_t cells[screenRows][screenColumns][2];
    // Text colour n (attribute foreground n, or background n for 0-7) as its
    // DAC register shows it now.
    Rgb colours[16];
    int pointerColumn, pointerRow;  // 1-based; 0 when no pointer shows
    bool cursorVisible;             // shaped and on the screen
    int cursorColumn, cursorRow;    // 1-based
    CursorShape cursorShape;
};

// The frame of the model as it stands.
void takeScreenFrame(ScreenFrame& frame);
