// The screen cells a dialog covers, kept while it is open so that closing
// it can put them back.
#pragma once
#include <cstdint>

#include "ui/rect.h"

struct SavedRect {
    Rect area;
    uint8_t* cells;  // null when the heap had no room
};

// What a dialog paints when it had no room to keep the cells under it: the
// whole screen that dialogs open over. The program points it at the main
// menu; while it is null nothing is painted.
extern void (*dialogBackdrop)();

// Takes room for the rectangle and copies the screen into it; the rectangle
// comes back with no cells when the heap had no room.
SavedRect saveScreenRect(const Rect& area);

// How every dialog opens a box: the screen under the box and its shadow
// saved (saveScreenRect), then the box drawn (drawBox). The caller hides
// the pointer first.
SavedRect openBox(const Rect& box, int frameColour, int fillColour);

// Puts every rectangle back when all of them were saved, else paints the
// backdrop; releases the room of each either way. True when the rectangles
// were put back, false when the backdrop was painted.
bool restoreOrRepaint(SavedRect* rects, int count);

// How every dialog closes: the pointer hidden, background 1, the screen
// put back (restoreOrRepaint), and the pointer shown again.
void closeDialog(SavedRect* rects, int count);
