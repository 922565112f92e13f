// The mouse driver's five functions, and the cell under the pointer.
#pragma once

int mouseReset();  // the driver's status word, which nothing needs
void mouseShow();
void mouseHide();  // hides and shows nest: n hides need n shows
void mouseRead(int* x, int* y, int* buttons);
void mouseMoveTo(int x, int y);

// The button state mouseRead gives is a bit set; key loops compare it
// whole, so 1 is the left button alone and 2 the right one alone.
constexpr int leftButton = 1;
constexpr int rightButton = 2;

// The text cell under a driver position: 8x8 pixels a cell, 1-based like
// the console.
struct PointerCell {
    int column, row;
};
inline PointerCell cellUnderPointer(int x, int y) { return {x / 8 + 1, y / 8 + 1}; }
