// The terminal's form of the screen frame: colours resolved at its depth
// through the DAC.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/dac.h"
#include "platform/terminal/termframe.h"

namespace {

class TerminalFrame : public ::testing::Test {
protected:
    void SetUp() override { platformResetState(); }
    Frame frame{};

    void build(ColourDepth depth) {
        ScreenFrame shot;
        takeScreenFrame(shot);
        buildFrame(shot, depth, frame);
    }
};

TEST_F(TerminalFrame, ColoursComeFromTheDacRegistersOfTheTextColours) {
    console.cells[0][0][0] = 'A';
    console.cells[0][0][1] = 0x1E;  // yellow (register 62) on blue (register 1)
    dac.registers[62][0] = 63;
    dac.registers[62][1] = 0;
    dac.registers[62][2] = 0;
    dac.registers[1][0] = 0;
    dac.registers[1][1] = 0;
    dac.registers[1][2] = 20;
    build(ColourDepth::trueColour);
    EXPECT_EQ(frame.cells[0][0].glyph, 'A');
    EXPECT_EQ(frame.cells[0][0].foreground, 0xFF0000u);
    EXPECT_EQ(frame.cells[0][0].background, 0x000051u);
    // A blank shows no foreground.
    EXPECT_EQ(frame.cells[0][1].foreground, anyColour);
}

}  // namespace
