// A small terminal for the renderer's tests: it carries out the sequences
// the renderer may send (cursor moves, erases, colours, UTF-8 text) on a
// grid, and counts anything else as a fault.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/colourmap.h"

constexpr uint32_t vtDefaultColour = 0xFFFFFF00u;

struct VtCell {
    uint32_t codePoint;
    uint32_t foreground, background;
};

struct VtScreen {
    int columns, rows;
    std::vector<VtCell> cells;
    int row, column;  // 0-based
    bool pendingWrap;
    uint32_t foreground, background;
    bool cursorVisible;
    std::vector<std::string> faults;
    ColourDepth depth;
};

VtScreen vtStart(int columns, int rows, ColourDepth depth);
void vtFeed(VtScreen& vt, const std::string& bytes);
inline VtCell& vtCell(VtScreen& vt, int row, int column) { return vt.cells[row * vt.columns + column]; }
