// When a screen backend is given the picture: only when something it shows
// has changed, before every wait for input, and at most once a frame while
// the program pauses, so that a fade shows as an animation and not as a
// flood, and an idle program sends nothing.
//
// The model waits through displayWaitForInput and displayPause; a backend
// calls displayShow where it must show what there is now (before a sound
// starts, before it hands the screen to a game) and displayRepaint when it
// no longer knows what it shows (resized, uncovered, back from a game).
#pragma once
#include <cstdint>

// The shortest time between two frames during a pause (about 60 a second).
constexpr int frameMs = 16;

struct DisplayState {
    uint64_t consoleVersionShown, dacVersionShown;
    int pointerColumnShown, pointerRowShown;  // 0 when none was shown
    bool repaint;                             // the next frame is given whole
    bool anyShown;                            // a frame has been given since power-on
    int64_t lastShownMs;
};

extern DisplayState display;

// Nothing shown yet: the first frame is given whole.
void displayResetState();

// True when the backend has not been given what the model shows now: a
// cell, the cursor, a DAC register or the pointer changed, or a repaint
// was asked.
bool displayBehind();

// Gives the backend the frame (Backend::present) when it is behind.
void displayShow();

// The next frame is given whole.
void displayRepaint();

// Blocks until more input has been queued: shows the screen first, and
// again each time the backend wakes without input (after a resize, say).
void displayWaitForInput();

// Lets the time pass, showing what changes at most once a frame; input
// that comes meanwhile is queued.
void displayPause(int milliseconds);
// The same, until the clock reads deadlineMs.
void displayPauseUntil(int64_t deadlineMs);
