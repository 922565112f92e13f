// Screen checks shared by the chooser tests.
#pragma once
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/scripted/scripted_backend.h"
#include "tests/support/machine.h"

// Compares the console with a shot taken before a dialog opened, leaving
// out the one run of cells of the menu field the dialog redraws on closing.
inline std::string compareOutsideField(const ScreenShot& before, int column, int row, int width) {
    ScreenShot expected = before;
    for (int c = column; c < column + width; ++c)
        std::memcpy(expected.cells[row - 1][c - 1], console.cells[row - 1][c - 1], 2);
    return compareCells(expected.cells, console.cells);
}

// How many cells from (column, row) on carry the highlight bar's colours,
// black on light grey.
inline int barWidthAt(const ScreenCheckpoint& shot, int column, int row) {
    int width = 0;
    while (column + width <= screenColumns && shot.cells[row - 1][column + width - 1][1] == 0x70) ++width;
    return width;
}

inline uint8_t attrIn(const ScreenCheckpoint& shot, int column, int row) { return shot.cells[row - 1][column - 1][1]; }
