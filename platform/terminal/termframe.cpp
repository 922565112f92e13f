// What the terminal should show, taken from the screen frame.
#include "platform/terminal/termframe.h"

#include "platform/codepage.h"

// The low four bits of the attribute pick the foreground and bits 4 to 6 the background; bit 7 is
// ignored. So 1E and 9E both give colour 14 on colour 1.
FrameCell frameCell(uint8_t character, uint8_t attribute, const uint32_t colours[16]) {
    FrameCell cell{character, colours[attribute & 0x0F], colours[(attribute >> 4) & 0x07]};
    // Every blank is sent as a space, so all blanks compare alike.
    if (cp437IsBlank(character)) {
        cell.glyph = ' ';
        cell.foreground = anyColour;
    }
    if (cp437IsFullBlock(character)) cell.background = anyColour;
    return cell;
}

// With terminalPalette a cell holds the colour's number, so a DAC change alters the palette
// entries and not the cells.
void textColours(const ScreenFrame& shot, ColourDepth depth, uint32_t colours[16]) {
    for (int c = 0; c < 16; c++)
        colours[c] =
            depth == ColourDepth::terminalPalette ? static_cast<uint32_t>(c) : terminalColour(shot.colours[c], depth);
}

// Resolves the 16 colours once for the whole frame, as matching them again in each cell would
// repeat the same work.
void buildFrame(const ScreenFrame& shot, ColourDepth depth, Frame& frame) {
    uint32_t colours[16];
    textColours(shot, depth, colours);
    for (int r = 0; r < screenRows; r++)
        for (int c = 0; c < screenColumns; c++)
            frame.cells[r][c] = frameCell(shot.cells[r][c][0], shot.cells[r][c][1], colours);
    frame.cursorVisible = shot.cursorVisible;
    frame.cursorColumn = shot.cursorColumn;
    frame.cursorRow = shot.cursorRow;
    frame.cursorShape = shot.cursorShape;
}

uint16_t coloursUsed(const Frame& frame) {
    uint32_t used = 0;
    for (const auto& row : frame.cells)
        for (const FrameCell& cell : row) {
            // The test leaves out anyColour, which would also be too large a shift. A cell of 14
            // on 1 sets bits 14 and 1, 0x4002.
            if (cell.foreground < 16) used |= 1u << cell.foreground;
            if (cell.background < 16) used |= 1u << cell.background;
        }
    return static_cast<uint16_t>(used);
}
