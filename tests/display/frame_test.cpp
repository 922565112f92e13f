// The frame every screen backend shows: the console's cells with the mouse
// pointer laid over them, the text colours through the DAC, the cursor.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/dac.h"
#include "platform/display/frame.h"
#include "platform/mouse.h"

namespace {

class ScreenFrameOfTheModel : public ::testing::Test {
protected:
    void SetUp() override { platformResetState(); }
    ScreenFrame shot{};
};

TEST_F(ScreenFrameOfTheModel, TextColoursAreTheirDacRegistersInEightBits) {
    // Colour 14 shows register 62, colour 1 register 1; the rest of the DAC
    // (8-55) is not a text colour.
    const uint8_t yellow[3] = {63, 0, 0}, blue[3] = {0, 0, 20};
    std::memcpy(dac.registers[62], yellow, 3);
    std::memcpy(dac.registers[1], blue, 3);
    std::memset(dac.registers[14], 0, 3);
    takeScreenFrame(shot);
    EXPECT_EQ(shot.colours[14].red, 255);
    EXPECT_EQ(shot.colours[14].green, 0);
    EXPECT_EQ(shot.colours[1].blue, 81);
    EXPECT_EQ(shot.colours[1].red, 0);
    // The power-on light grey (42 of 63) and white.
    EXPECT_EQ(shot.colours[7].green, 170);
    EXPECT_EQ(shot.colours[15].blue, 255);
}

struct PointerCase {
    const char* name;
    int hideCounter;
    bool present;
    bool overlaid;
};

const PointerCase pointerCases[] = {
    {"shown", 0, true, true},
    {"hidden", -1, true, false},
    {"hiddenTwice", -2, true, false},
    {"noDriver", 0, false, false},
};

class Pointer : public ::testing::TestWithParam<PointerCase> {
protected:
    void SetUp() override { platformResetState(); }
};

TEST_P(Pointer, IsDrawnOverTheCellWhileShown) {
    const PointerCase& c = GetParam();
    console.cells[12][39][0] = 'X';
    console.cells[12][39][1] = 0x9E;  // blinking yellow on blue
    mouse.x = 39 * 8 + 7;
    mouse.y = 12 * 8 + 3;
    mouse.hideCounter = c.hideCounter;
    mouse.present = c.present;
    ScreenFrame shot{};
    takeScreenFrame(shot);
    // Inverted colours; the blink bit stays.
    EXPECT_EQ(shot.cells[12][39][1], c.overlaid ? 0xE9 : 0x9E);
    EXPECT_EQ(shot.cells[12][39][0], 'X');
    EXPECT_EQ(shot.pointerColumn, c.overlaid ? 40 : 0);
    EXPECT_EQ(shot.pointerRow, c.overlaid ? 13 : 0);
    // No other cell changes, and the console itself never holds the pointer.
    EXPECT_EQ(shot.cells[12][40][1], 0x07);
    EXPECT_EQ(console.cells[12][39][1], 0x9E);
}

INSTANTIATE_TEST_SUITE_P(States, Pointer, ::testing::ValuesIn(pointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFrameOfTheModel, PointerAtTheDriversCornersStaysOnTheScreen) {
    mouse.hideCounter = 0;
    struct Corner {
        int x, y, column, row;
    } corners[] = {{0, 0, 1, 1}, {639, 199, 80, 25}, {7, 7, 1, 1}, {8, 8, 2, 2}};
    for (const Corner& corner : corners) {
        mouse.x = corner.x;
        mouse.y = corner.y;
        takeScreenFrame(shot);
        EXPECT_EQ(shot.pointerColumn, corner.column) << corner.x << "," << corner.y;
        EXPECT_EQ(shot.pointerRow, corner.row) << corner.x << "," << corner.y;
        EXPECT_EQ(shot.cells[corner.row - 1][corner.column - 1][1], 0x07 ^ pointerMask);
    }
}

TEST_F(ScreenFrameOfTheModel, CursorFollowsShapeAndPosition) {
    console.cursorColumn = 7;
    console.cursorRow = 3;
    console.cursorShape = CursorShape::solid;
    takeScreenFrame(shot);
    EXPECT_TRUE(shot.cursorVisible);
    EXPECT_EQ(shot.cursorColumn, 7);
    EXPECT_EQ(shot.cursorRow, 3);
    EXPECT_EQ(shot.cursorShape, CursorShape::solid);
    console.cursorShape = CursorShape::hidden;
    takeScreenFrame(shot);
    EXPECT_FALSE(shot.cursorVisible);
}

}  // namespace
