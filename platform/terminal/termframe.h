// The screen frame as the terminal is to show it: every cell's glyph with
// its colours resolved at the terminal's colour depth, and the text cursor.
#pragma once
#include <cstdint>

#include "platform/console.h"
#include "platform/display/frame.h"
#include "platform/terminal/colourmap.h"

// A colour that cannot be seen in its cell (the foreground of a blank, the
// background of a full block); any colour will do there.
constexpr uint32_t anyColour = 0xFFFFFFFFu;

struct FrameCell {
    uint16_t glyph;                   // code page 437 character; above 255 only as "unknown"
    uint32_t foreground, background;  // terminalColour values or anyColour
};

inline bool operator==(const FrameCell& a, const FrameCell& b) {
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background;
}

struct Frame {
    FrameCell cells[screenRows][screenColumns];
    bool cursorVisible;
    int cursorColumn, cursorRow;  // 1-based
    CursorShape cursorShape;
};

// A cell of a character and attribute, with colours resolved through the
// 16 text colours' terminal values.
FrameCell frameCell(uint8_t character, uint8_t attribute, const uint32_t colours[16]);

// The 16 text colours of a screen frame at a depth.
void textColours(const ScreenFrame& shot, ColourDepth depth, uint32_t colours[16]);

// The colours the frame's cells show (bit n: colour value n), for the
// palette entries of a terminalPalette frame.
uint16_t coloursUsed(const Frame& frame);

// The terminal's form of a screen frame (which holds the pointer already).
void buildFrame(const ScreenFrame& shot, ColourDepth depth, Frame& frame);
