// The escape-sequence writer: sends a frame to the terminal as the changes
// since the frame before, keeping track of what the terminal shows, where
// its cursor stands and which colours it has selected.
#pragma once
#include <string>

#include "platform/terminal/termframe.h"

// A glyph value no cell has: the terminal's content there is not known.
constexpr uint16_t unknownGlyph = 0x100;
constexpr uint32_t unknownColour = 0xFFFFFFFEu;

struct TerminalScreen {
    ColourDepth depth;
    int terminalColumns;       // the real width; erase to end of line only at 80
    bool useErase;             // the terminal erases in the current background
    bool boldForBright;        // bright foregrounds as bold (the Linux console)
    const char* normalCursor;  // sequences that select the cursor shapes
    const char* solidCursor;

    FrameCell shown[screenRows][screenColumns];
    int cursorRow, cursorColumn;      // 1-based; 0 when not known
    uint32_t foreground, background;  // selected colours, unknownColour if not known
    bool cursorShown;
    CursorShape shapeSent;
    bool cursorStateKnown;
};

// A screen with nothing known, for a terminal of this width.
void screenStart(TerminalScreen& screen, ColourDepth depth, int terminalColumns);

// Forgets what the terminal shows, so the next frame is sent in full.
void screenForget(TerminalScreen& screen);

// Clears the whole terminal to its default colours and forgets it.
void screenClear(TerminalScreen& screen, std::string& out);

// Appends to out what brings the terminal from the frame before to this one.
void renderFrame(TerminalScreen& screen, const Frame& frame, std::string& out);
