/*
 * Copies the console, palette and mouse state into a ScreenFrame that a backend can draw from,
 * leaving the models themselves unchanged.
 */
#include "platform/display/frame.h"

#include <cstring>

#include "platform/dac.h"
#include "platform/mouse.h"

Rgb dacToRgb(const uint8_t reg[3]) {
    // Adding 31, about half of 63, rounds to the nearest value: 42 gives 10741 / 63 = 170.
    auto widen = [](uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); };
    return {widen(reg[0]), widen(reg[1]), widen(reg[2])};
}

bool pointerCell(int& column, int& row) {
    if (!mouse.present || mouse.hideCounter != 0) return false;
    // A cell is 8 mouse units each way, so x = 639 gives column 80.
    column = mouse.x / 8 + 1;
    row = mouse.y / 8 + 1;
    return true;
}

void takeScreenFrame(ScreenFrame& frame) {
    std::memcpy(frame.cells, console.cells, sizeof frame.cells);
    frame.pointerColumn = frame.pointerRow = 0;
    int column, row;
    if (pointerCell(column, row)) {
        frame.pointerColumn = column;
        frame.pointerRow = row;
        // Changes only the copy, so the pointer leaves no trace in the console: attribute 0x07
        // becomes 0x70.
        frame.cells[row - 1][column - 1][1] ^= pointerMask;
    }
    for (int c = 0; c < 16; c++) frame.colours[c] = dacToRgb(dac.registers[dacRegisterOfColour(c)]);
    frame.cursorVisible = console.cursorShape != CursorShape::hidden && console.cursorColumn >= 1 &&
                          console.cursorColumn <= screenColumns && console.cursorRow >= 1 &&
                          console.cursorRow <= screenRows;
    frame.cursorColumn = console.cursorColumn;
    frame.cursorRow = console.cursorRow;
    frame.cursorShape = console.cursorShape;
}
