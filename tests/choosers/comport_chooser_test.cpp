#include <gtest/gtest.h>

#include "app/settings.h"
#include "choosers/comport.h"
#include "menu/fields.h"
#include "menu/layout.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "tests/choosers/chooser_screen.h"
#include "tests/support/machine.h"
#include "ui/mouse.h"

namespace {

// Opens the chooser on a port, feeds it a script and gives back the port
// it leaves.
int choosePort(TestMachine& pc, int startPort, const std::string& script, bool* closed = nullptr) {
    settings.twoPlayer = 1;
    settings.comPort = static_cast<int8_t>(startPort);
    pc.script(script);
    ProgramRun run = pc.call([] { comPortChooser(); });
    if (closed) *closed = !run.scriptRanOut;
    return settings.comPort;
}

struct PortKeyCase {
    const char* name;
    int startPort;
    const char* script;
    int expectedPort;
};

class PortKeys : public testing::TestWithParam<PortKeyCase> {};

TEST_P(PortKeys, LeaveTheExpectedPort) {
    const PortKeyCase& c = GetParam();
    TestMachine pc;
    bool closed = false;
    EXPECT_EQ(choosePort(pc, c.startPort, c.script, &closed), c.expectedPort);
    EXPECT_TRUE(closed);
}

// Ports count from 0: COM1 is 0, COM4 is 3.
INSTANTIATE_TEST_SUITE_P(
    Navigation, PortKeys,
    testing::Values(PortKeyCase{"EnterTakesHighlight", 2, "key ENTER", 2},
                    PortKeyCase{"UpFromCom1WrapsToCom4", 0, "key UP\nkey ENTER", 3},
                    PortKeyCase{"DownFromCom4WrapsToCom1", 3, "key DOWN\nkey ENTER", 0},
                    PortKeyCase{"DownTwice", 0, "key DOWN\nkey DOWN\nkey ENTER", 2},
                    PortKeyCase{"LeftRightAndOthersMoveNothing", 1, "key LEFT\nkey RIGHT\nkey HOME\nkey ENTER", 1},
                    PortKeyCase{"OrdinaryKeysDoNothing", 1, "key 3\nkey c\nkey ENTER", 1},
                    PortKeyCase{"EscKeepsPortAfterMoving", 1, "key DOWN\nkey ESC", 1},
                    PortKeyCase{"RightClickIsEsc", 1, "click 8 8 right", 1},
                    // Only a damaged kelv.dat holds such a port; COM1 is highlighted.
                    PortKeyCase{"PortBeyondCom4StartsOnCom1", 7, "key DOWN\nkey ENTER", 1}),
    [](const testing::TestParamInfo<PortKeyCase>& info) { return std::string(info.param.name); });

struct PortClickCase {
    const char* name;
    int column, row;
    int expectedPort;  // -1: the click does nothing and ESC closes
};

class PortClicks : public testing::TestWithParam<PortClickCase> {};

TEST_P(PortClicks, PickOnlyTheInsideOfTheBox) {
    const PortClickCase& c = GetParam();
    // Each frame cell lies beside a row other than the one the dialog opens on.
    constexpr int startPort = 1;
    TestMachine pc;
    std::string script = "click " + std::to_string(c.column) + " " + std::to_string(c.row) + "\nkey ESC";
    bool closed = false;
    EXPECT_EQ(choosePort(pc, startPort, script, &closed), c.expectedPort < 0 ? startPort : c.expectedPort);
    EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(HitMap, PortClicks,
                         testing::Values(PortClickCase{"InsideLeftOfLabelOnCom1", 6, 6, 0},
                                         PortClickCase{"InsideRightOfLabelOnCom4", 11, 9, 3},
                                         PortClickCase{"OnLabelCom3", 8, 8, 2},
                                         PortClickCase{"LeftFrame", 5, 9, -1},
                                         PortClickCase{"RightFrame", 12, 9, -1},
                                         PortClickCase{"TopFrame", 8, 5, -1},
                                         PortClickCase{"BottomFrame", 8, 10, -1},
                                         PortClickCase{"Shadow", 13, 9, -1}),
                         [](const testing::TestParamInfo<PortClickCase>& info) { return std::string(info.param.name); });

TEST(ComPortChooser, OpensWithFourLabelsAndTheBar) {
    TestMachine pc;
    settings.twoPlayer = 1;
    settings.comPort = 2;
    pc.script("checkpoint open\nkey UP\ncheckpoint moved\nkey ESC");
    pc.call([] { comPortChooser(); });
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    const ScreenCheckpoint* moved = pc.scripted.checkpoint("moved");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(moved, nullptr);
    std::memcpy(console.cells, open->cells, sizeof console.cells);
    EXPECT_EQ(compareScreenText({
                  "",
                  "",
                  "",
                  "",
                  "    ╔══════╗",
                  "    ║ COM1 ║",
                  "    ║ COM2 ║",
                  "    ║ COM3 ║",
                  "    ║ COM4 ║",
                  "    ╚══════╝",
              }),
              "");
    EXPECT_EQ(attrIn(*open, 5, 5), 0x17);
    EXPECT_EQ(attrIn(*open, 7, 6), 0x17);
    EXPECT_EQ(attrIn(*open, 13, 6) & 0x70, 0x00);
    EXPECT_EQ(attrIn(*open, 6, 11) & 0x70, 0x00);
    EXPECT_EQ(barWidthAt(*open, 7, 8), 4);
    EXPECT_EQ(barWidthAt(*moved, 7, 8), 0);
    EXPECT_EQ(attrIn(*moved, 7, 8), 0x17);
    EXPECT_EQ(barWidthAt(*moved, 7, 7), 4);
}

struct PortCloseCase {
    const char* name;
    const char* script;
    const char* fieldText;  // the port field as redrawn on closing
};

class PortRestore : public testing::TestWithParam<PortCloseCase> {};

TEST_P(PortRestore, PutsBackEveryCellAndRedrawsThePortField) {
    const PortCloseCase& c = GetParam();
    TestMachine pc;
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    mouseShow();
    int hidesBefore = mouse.hideCounter;
    int blocksBefore = heapBlocksInUse();
    choosePort(pc, 0, c.script);
    EXPECT_EQ(compareOutsideField(before, 16, 17, 4), "");
    EXPECT_EQ(screenCells(16, 17, 4), c.fieldText);
    EXPECT_EQ(mouse.hideCounter, hidesBefore);
    EXPECT_EQ(heapBlocksInUse(), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Closing, PortRestore,
                         testing::Values(PortCloseCase{"Enter", "key DOWN\nkey ENTER", "COM2"},
                                         PortCloseCase{"Esc", "key DOWN\nkey ESC", "COM1"},
                                         PortCloseCase{"ClickOnPort", "click 8 9", "COM4"},
                                         PortCloseCase{"RightClick", "click 8 9 right", "COM1"}),
                         [](const testing::TestParamInfo<PortCloseCase>& info) { return std::string(info.param.name); });

TEST(ComPortChooser, WithoutRoomForTheRectangleRepaintsTheMenu) {
    TestMachine pc;
    settings.twoPlayer = 1;
    pc.fillScreenWithPattern();
    drawMainMenu();
    redrawField(9);
    ScreenShot menu = takeScreenShot();

    pc.fillScreenWithPattern();
    int blocksBefore = heapBlocksInUse();
    heapFailSize(9 * 7 * 2);
    EXPECT_EQ(choosePort(pc, 0, "key UP\nkey ENTER"), 3);
    // The menu was painted for COM1; only the port field differs.
    EXPECT_EQ(compareOutsideField(menu, 16, 17, 4), "");
    EXPECT_EQ(heapBlocksInUse(), blocksBefore);
}

}  // namespace
