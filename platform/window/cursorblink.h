// The text cursor blinks as the VGA's does: its frame counter shows the
// cursor for 8 frames and hides it for 8, at 70 frames a second, whatever
// the program does.
#pragma once
#include <cstdint>

constexpr int vgaFramesPerSecond = 70;
constexpr int cursorFramesOn = 8;

// True when the cursor is lit at this time (milliseconds since the screen
// started).
bool cursorLitAt(int64_t ms);

// The first millisecond after ms at which the cursor goes on or off.
int64_t nextCursorBlinkAt(int64_t ms);
