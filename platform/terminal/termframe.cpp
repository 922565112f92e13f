// What the terminal should show, taken from the model of the PC.
#include "platform/terminal/termframe.h"

#include "platform/dac.h"
#include "platform/mouse.h"
#include "platform/codepage.h"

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

void textColours(ColourDepth depth, uint32_t colours[16]) {
    for (int c = 0; c < 16; c++) colours[c] = terminalColour(dacToRgb(dac.registers[dacRegisterOfColour(c)]), depth);
}

void buildFrame(ColourDepth depth, Frame& frame) {
    uint32_t colours[16];
    textColours(depth, colours);
    int pointerColumn = -1, pointerRow = -1;
    if (mouse.present && mouse.hideCounter == 0) {
        pointerColumn = mouse.x / 8;
        pointerRow = mouse.y / 8;
    }
    for (int r = 0; r < screenRows; r++)
        for (int c = 0; c < screenColumns; c++) {
            uint8_t attribute = console.cells[r][c][1];
            if (r == pointerRow && c == pointerColumn) attribute ^= 0x77;
            frame.cells[r][c] = frameCell(console.cells[r][c][0], attribute, colours);
        }
    frame.cursorVisible = console.cursorShape != CursorShape::hidden && console.cursorColumn >= 1 &&
                          console.cursorColumn <= screenColumns && console.cursorRow >= 1 &&
                          console.cursorRow <= screenRows;
    frame.cursorColumn = console.cursorColumn;
    frame.cursorRow = console.cursorRow;
    frame.cursorShape = console.cursorShape;
}
