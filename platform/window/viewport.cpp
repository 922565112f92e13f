// Integer scaling with the aspect kept, and its inverse for the mouse.
#include "platform/window/viewport.h"

#include <algorithm>

namespace {

constexpr Pixel black = 0x000000;
constexpr int driverWidth = screenColumns * 8, driverHeight = screenRows * 8;

// Floor division that rounds towards minus infinity for the border above
// and left of the screen.
int floorDivide(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Viewport fitViewport(int windowWidth, int windowHeight) {
    int scale = std::max(1, std::min(windowWidth / screenWidth, windowHeight / screenHeight));
    return {(windowWidth - screenWidth * scale) / 2, (windowHeight - screenHeight * scale) / 2, scale};
}

void scalePicture(const Pixel* picture, const Viewport& viewport, Pixel* window, int windowPitch, int x0, int y0,
                  int x1, int y1) {
    int s = viewport.scale;
    // The window columns that show the picture; the rest is border.
    int screenX0 = std::clamp(viewport.left, x0, x1), screenX1 = std::clamp(viewport.left + screenWidth * s, x0, x1);
    int previousPy = -1;
    for (int y = y0; y < y1; y++) {
        Pixel* line = window + static_cast<long>(y) * windowPitch;
        int py = floorDivide(y - viewport.top, s);
        if (py < 0 || py >= screenHeight) {
            std::fill(line + x0, line + x1, black);
            previousPy = -1;
            continue;
        }
        // The lines of one screen line are alike: the first is copied.
        if (py == previousPy) {
            std::copy(line - windowPitch + x0, line - windowPitch + x1, line + x0);
            continue;
        }
        previousPy = py;
        std::fill(line + x0, line + screenX0, black);
        const Pixel* source = picture + py * screenWidth;
        int offset = screenX0 - viewport.left;
        if (s == 1) {
            // Unscaled, a line is the picture's own, copied as a whole.
            std::copy(source + offset, source + offset + (screenX1 - screenX0), line + screenX0);
            std::fill(line + screenX1, line + x1, black);
            continue;
        }
        int px = offset / s, repeat = s - offset % s;
        for (int x = screenX0; x < screenX1;) {
            int run = std::min(repeat, screenX1 - x);
            Pixel colour = source[px++];
            for (int k = 0; k < run; k++) line[x + k] = colour;
            x += run;
            repeat = s;
        }
        std::fill(line + screenX1, line + x1, black);
    }
}

WindowRect windowRectOf(const Viewport& viewport, int windowWidth, int windowHeight, int px0, int py0, int px1,
                        int py1) {
    int s = viewport.scale;
    return {std::clamp(viewport.left + px0 * s, 0, windowWidth), std::clamp(viewport.top + py0 * s, 0, windowHeight),
            std::clamp(viewport.left + px1 * s, 0, windowWidth), std::clamp(viewport.top + py1 * s, 0, windowHeight)};
}

DriverPoint driverPointOf(const Viewport& viewport, int windowX, int windowY) {
    // A screen pixel is 8/9 of a driver pixel across and 1/2 down.
    int x = floorDivide((windowX - viewport.left) * 8, cellWidth * viewport.scale);
    int y = floorDivide((windowY - viewport.top) * 8, cellHeight * viewport.scale);
    return {std::clamp(x, 0, driverWidth - 1), std::clamp(y, 0, driverHeight - 1)};
}

bool onScreen(const Viewport& viewport, int windowX, int windowY) {
    int x = windowX - viewport.left, y = windowY - viewport.top;
    return x >= 0 && y >= 0 && x < screenWidth * viewport.scale && y < screenHeight * viewport.scale;
}
