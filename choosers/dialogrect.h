// The screen cells a dialog covers, kept while it is open so that closing
// it can put them back.
#pragma once
#include <cstdint>

struct SavedRect {
    int left, top, right, bottom;  // absolute cells, inclusive
    uint8_t* cells;                // null when the heap had no room
};

// Takes room for the rectangle and copies the screen into it.
SavedRect saveScreenRect(int left, int top, int right, int bottom);

// Puts every rectangle back when all of them were saved, else repaints the
// whole main menu; releases the room of each either way.
void restoreOrRepaint(SavedRect* rects, int count);
