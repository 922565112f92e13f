// The screen in a window of any size, and the window's pixels as the mouse
// driver's positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/viewport.h"

namespace {

// Checks the arithmetic between a window and the 720 by 400 screen in both directions. The first
// tests fix the viewport, a scale and a top-left offset, for given window sizes. The scaling tests
// feed such a viewport to scalePicture with a numbered picture and read single window pixels back,
// and the last test turns window pixels into driver positions. Nothing here opens a real window.
struct FitCase {
    const char* name;
    int width, height;
    Viewport expected;
};

// The smaller of the two whole quotients sets the scale: 3000x1000 gives 4 and 2, so 2, leaving
// (3000 - 1440) / 2 = 780 on the left. Odd remainders round down, as 719 / 2 = 359 for 2159, and a
// window below 720x400 stays at scale 1 with negative offsets.
const FitCase fitCases[] = {
    {"exact", 720, 400, {0, 0, 1}},
    {"doubled", 1440, 800, {0, 0, 2}},
    {"doubledWithBorder", 1500, 900, {30, 50, 2}},
    {"tallWindowKeepsTheAspect", 1000, 1000, {140, 300, 1}},
    {"wideWindowKeepsTheAspect", 3000, 1000, {780, 100, 2}},
    {"almostTripled", 2159, 1199, {359, 199, 2}},
    {"tooSmallIsCentredAndCut", 640, 300, {-40, -50, 1}},
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, ScalesByTheLargestWholeNumber) {
    Viewport v = fitViewport(GetParam().width, GetParam().height);
    EXPECT_EQ(v.left, GetParam().expected.left);
    EXPECT_EQ(v.top, GetParam().expected.top);
    EXPECT_EQ(v.scale, GetParam().expected.scale);
}

INSTANTIATE_TEST_SUITE_P(Windows, Fit, ::testing::ValuesIn(fitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every picture pixel different, so a pixel of the window tells where it
// came from.
std::vector<Pixel> numberedPicture() {
    std::vector<Pixel> picture(screenWidth * screenHeight);
    // Counting from 1 keeps 0 free for the black border, so no picture pixel can pass for it.
    for (size_t i = 0; i < picture.size(); i++) picture[i] = static_cast<Pixel>(i + 1);
    return picture;
}

// Must number pixels as numberedPicture does: (50, 100) gives 100 * 720 + 50 + 1 = 72051.
Pixel pictureAt(int x, int y) { return static_cast<Pixel>(y * screenWidth + x + 1); }

TEST(Scale, EachScreenPixelBecomesASquareWithBlackAround) {
    const int width = 1500, height = 900;
    // The fill is neither black nor a picture number, so a pixel left unwritten fails either
    // expectation.
    std::vector<Pixel> picture = numberedPicture(), window(width * height, 0xDEADBEEF);
    Viewport v = fitViewport(width, height);
    scalePicture(picture.data(), v, window.data(), width, 0, 0, width, height);
    auto at = [&](int x, int y) { return window[y * width + x]; };
    // At scale 2 the screen covers x 30 to 1469 and y 50 to 849; the cases sit on both sides of
    // those edges.
    struct Case {
        int x, y;
        Pixel expected;
        // clang-format off
    } cases[] = {
        {30, 50, pictureAt(0, 0)},       {31, 51, pictureAt(0, 0)},        {32, 50, pictureAt(1, 0)},
        {30, 52, pictureAt(0, 1)},       {1469, 849, pictureAt(719, 399)}, {29, 50, 0},
        {30, 49, 0},                     {1470, 849, 0},                   {1469, 850, 0},
        {0, 0, 0},                       {width - 1, height - 1, 0},       {750, 10, 0},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(Scale, OnlyTheRectangleAskedForIsWritten) {
    const int width = 1440, height = 800;
    std::vector<Pixel> picture = numberedPicture(), window(width * height, 0xDEADBEEF);
    Viewport v = fitViewport(width, height);
    // The right and bottom bounds are exclusive: the last pixel written is (117, 231), which
    // halves to picture pixel (58, 115).
    scalePicture(picture.data(), v, window.data(), width, 100, 200, 118, 232);
    EXPECT_EQ(window[200 * width + 100], pictureAt(50, 100));
    EXPECT_EQ(window[231 * width + 117], pictureAt(58, 115));
    EXPECT_EQ(window[199 * width + 100], 0xDEADBEEF);
    EXPECT_EQ(window[200 * width + 118], 0xDEADBEEF);
    // The way back: picture columns 50 to 58 and rows 100 to 115, doubled, give the same window
    // rectangle.
    WindowRect r = windowRectOf(v, width, height, 50, 100, 59, 116);
    EXPECT_EQ(r.x0, 100);
    EXPECT_EQ(r.y0, 200);
    EXPECT_EQ(r.x1, 118);
    EXPECT_EQ(r.y1, 232);
}

TEST(Scale, ATooSmallWindowShowsTheMiddle) {
    const int width = 640, height = 300;
    std::vector<Pixel> picture = numberedPicture(), window(width * height);
    scalePicture(picture.data(), fitViewport(width, height), window.data(), width, 0, 0, width, height);
    // With offsets of -40 and -50, window pixel (0, 0) falls on picture pixel (40, 50).
    EXPECT_EQ(window[0], pictureAt(40, 50));
    EXPECT_EQ(window[height * width - 1], pictureAt(679, 349));
}

// Cell (c, r) of the driver is x 8(c-1) to 8c-1, y 8(r-1) to 8r-1; on the
// screen a cell is 9 pixels wide and 16 high.
TEST(MousePosition, WindowPixelsBecomeDriverPixels) {
    struct Case {
        const char* name;
        int width, height, x, y;
        DriverPoint expected;
        bool onScreen;
    } cases[] = {
        {"topLeft", 720, 400, 0, 0, {0, 0}, true},
        {"lastPixelOfFirstCell", 720, 400, 8, 15, {7, 7}, true},
        {"firstPixelOfSecondCell", 720, 400, 9, 16, {8, 8}, true},
        {"bottomRight", 720, 400, 719, 399, {639, 199}, true},
        {"scaledFirstCell", 1500, 900, 30 + 17, 50 + 31, {7, 7}, true},
        {"scaledSecondCell", 1500, 900, 30 + 18, 50 + 32, {8, 8}, true},
        {"scaledLastCell", 1500, 900, 1469, 849, {639, 199}, true},
        {"borderTopLeft", 1500, 900, 0, 0, {0, 0}, false},
        {"borderRight", 1500, 900, 1499, 300, {639, 62}, false},
        {"borderBelow", 1500, 900, 40, 899, {4, 199}, false},
    };
    for (const auto& c : cases) {
        Viewport v = fitViewport(c.width, c.height);
        // A point on the border still gets a position, held to the nearest screen edge: for (1499,
        // 300), x stops at 639 and y is (300 - 50) / 2 = 125, halved to 62. Only onScreen tells it
        // from a real hit.
        DriverPoint p = driverPointOf(v, c.x, c.y);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
        EXPECT_EQ(onScreen(v, c.x, c.y), c.onScreen) << c.name;
    }
}

}  // namespace
