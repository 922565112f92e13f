// The frame taken from the model: colours through the DAC, the mouse
// pointer as an overlay, the cursor.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/dac.h"
#include "platform/mouse.h"
#include "platform/terminal/termframe.h"

namespace {

class FrameFromModel : public ::testing::Test {
protected:
    void SetUp() override { platformResetState(); }
    Frame frame{};
};

TEST_F(FrameFromModel, ColoursComeFromTheDacRegistersOfTheTextColours) {
    console.cells[0][0][0] = 'A';
    console.cells[0][0][1] = 0x1E;  // yellow (register 62) on blue (register 1)
    dac.registers[62][0] = 63;
    dac.registers[62][1] = 0;
    dac.registers[62][2] = 0;
    dac.registers[1][0] = 0;
    dac.registers[1][1] = 0;
    dac.registers[1][2] = 20;
    buildFrame(ColourDepth::trueColour, frame);
    EXPECT_EQ(frame.cells[0][0].glyph, 'A');
    EXPECT_EQ(frame.cells[0][0].foreground, 0xFF0000u);
    EXPECT_EQ(frame.cells[0][0].background, 0x000051u);
    // A blank shows no foreground.
    EXPECT_EQ(frame.cells[0][1].foreground, anyColour);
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
    console.cells[12][39][1] = 0x1E;
    mouse.x = 39 * 8 + 7;
    mouse.y = 12 * 8 + 3;
    mouse.hideCounter = c.hideCounter;
    mouse.present = c.present;
    Frame frame{};
    buildFrame(ColourDepth::standard16, frame);
    uint32_t colours[16];
    textColours(ColourDepth::standard16, colours);
    uint8_t attribute = c.overlaid ? 0x1E ^ 0x77 : 0x1E;
    EXPECT_EQ(frame.cells[12][39], frameCell('X', attribute, colours));
    // The console itself never holds the pointer.
    EXPECT_EQ(console.cells[12][39][1], 0x1E);
}

INSTANTIATE_TEST_SUITE_P(States, Pointer, ::testing::ValuesIn(pointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameFromModel, CursorFollowsShapeAndPosition) {
    console.cursorColumn = 7;
    console.cursorRow = 3;
    console.cursorShape = CursorShape::solid;
    buildFrame(ColourDepth::palette256, frame);
    EXPECT_TRUE(frame.cursorVisible);
    EXPECT_EQ(frame.cursorColumn, 7);
    EXPECT_EQ(frame.cursorRow, 3);
    EXPECT_EQ(frame.cursorShape, CursorShape::solid);
    console.cursorShape = CursorShape::hidden;
    buildFrame(ColourDepth::palette256, frame);
    EXPECT_FALSE(frame.cursorVisible);
}

}  // namespace
