// Where the 720x400 text screen stands in a window of any size: scaled by
// the largest whole number that fits, centred, the rest black; and the
// window's pixels as the mouse driver's 640x200.
#pragma once

#include "platform/window/cellraster.h"

struct Viewport {
    int left, top;  // window pixel of the screen's top-left pixel
    int scale;      // window pixels a screen pixel, each way
};

// A window too small for the screen shows it unscaled, centred and cut.
Viewport fitViewport(int windowWidth, int windowHeight);

// The window's pixels: the 720x400 picture scaled into it, black around.
// Only the window rectangle [x0, x1) x [y0, y1) is written.
void scalePicture(const Pixel* picture, const Viewport& viewport, Pixel* window, int windowPitch, int x0, int y0,
                  int x1, int y1);

// The window rectangle that one picture rectangle (pixels, half-open)
// covers, cut to the window.
struct WindowRect {
    int x0, y0, x1, y1;
};
WindowRect windowRectOf(const Viewport& viewport, int windowWidth, int windowHeight, int px0, int py0, int px1,
                        int py1);

// A window pixel as the driver's position: a cell is 8x8 there. Pixels off
// the screen (the black border) give the nearest edge.
struct DriverPoint {
    int x, y;
};
DriverPoint driverPointOf(const Viewport& viewport, int windowX, int windowY);

// True when the window pixel shows the screen (not the border).
bool onScreen(const Viewport& viewport, int windowX, int windowY);
