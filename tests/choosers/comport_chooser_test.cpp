/*
 * Tests the COM port chooser by its result, its hit map, its looks and what it gives back on
 * closing. Each run goes through choosePort, or opens the chooser directly when checkpoints are
 * wanted, and the port is read from the shared settings record afterwards. The box takes columns 5
 * to 12 and rows 5 to 10, with a shadow one cell to the right and below. Ports lie on rows 6 to 9,
 * so a click's port is its row less 6.
 */
#include <gtest/gtest.h>

#include "choosers/comport.h"
#include "menu/commands.h"
#include "platform/heap.h"
#include "records/settings.h"
#include "tests/choosers/chooser_support.h"
#include "tests/support/machine.h"
#include "ui/polling.h"

namespace {

// Opens the chooser on a port, feeds it a script and gives back the port
// it leaves.
int choosePort(TestMachine& pc, int startPort, const std::string& script, bool* closed = nullptr) {
    // Two-player mode is set on each run, so the chooser and the menu field it redraws do not
    // depend on what an earlier test left in settings.
    settings.twoPlayer = 1;
    settings.comPort = static_cast<int8_t>(startPort);
    runChooser(pc, script, closed, [] { chooseComPort(); });
    // The record is read after the chooser has returned, so on ESC this is the start port,
    // wherever the bar had moved. The default for closed is not part of the function's type, so
    // choosePort still fits ChooseFunction.
    return settings.comPort;
}

using PortKeyCase = ChooserKeyCase;

class PortKeys : public testing::TestWithParam<PortKeyCase> {};

// The cases that should move nothing end with ENTER, not ESC: ENTER takes the highlighted port, so
// a bar that had moved would show in the result.
TEST_P(PortKeys, LeaveTheExpectedPort) {
    TestMachine pc;
    expectKeysLeave(pc, choosePort, GetParam());
}

// Ports count from 0: COM1 is 0, COM4 is 3.
INSTANTIATE_TEST_SUITE_P(Navigation, PortKeys,
                         testing::Values(PortKeyCase{"EnterTakesHighlight", 2, "key ENTER", 2},
                                         PortKeyCase{"UpFromCom1WrapsToCom4", 0, "key UP\nkey ENTER", 3},
                                         PortKeyCase{"DownFromCom4WrapsToCom1", 3, "key DOWN\nkey ENTER", 0},
                                         PortKeyCase{"DownTwice", 0, "key DOWN\nkey DOWN\nkey ENTER", 2},
                                         PortKeyCase{"LeftRightAndOthersMoveNothing", 1,
                                                     "key LEFT\nkey RIGHT\nkey HOME\nkey ENTER", 1},
                                         PortKeyCase{"OrdinaryKeysDoNothing", 1, "key 3\nkey c\nkey ENTER", 1},
                                         PortKeyCase{"EscKeepsPortAfterMoving", 1, "key DOWN\nkey ESC", 1},
                                         PortKeyCase{"RightClickIsEsc", 1, "click 8 8 right", 1},
                                         // Only a damaged kelv.dat holds such a port; COM1 is highlighted.
                                         PortKeyCase{"PortBeyondCom4StartsOnCom1", 7, "key DOWN\nkey ENTER", 1}),
                         CaseName());

using PortClickCase = ChooserClickCase;

class PortClicks : public testing::TestWithParam<PortClickCase> {};

TEST_P(PortClicks, PickOnlyTheInsideOfTheBox) {
    TestMachine pc;
    // Each frame cell lies beside a row other than the one the dialog opens on.
    expectClickLeaves(pc, choosePort, 1, GetParam());
}

// The inside runs from column 6 to 11, beyond the label's own columns 7 to 10, so the blanks
// beside a label pick too. A frame click on row 9 wrongly taken as a pick would give 3, which
// differs from the start port 1.
INSTANTIATE_TEST_SUITE_P(HitMap, PortClicks,
                         testing::Values(PortClickCase{"InsideLeftOfLabelOnCom1", 6, 6, 0},
                                         PortClickCase{"InsideRightOfLabelOnCom4", 11, 9, 3},
                                         PortClickCase{"OnLabelCom3", 8, 8, 2}, PortClickCase{"LeftFrame", 5, 9, -1},
                                         PortClickCase{"RightFrame", 12, 9, -1}, PortClickCase{"TopFrame", 8, 5, -1},
                                         PortClickCase{"BottomFrame", 8, 10, -1}, PortClickCase{"Shadow", 13, 9, -1}),
                         CaseName());

TEST(ComPortChooser, OpensWithFourLabelsAndTheBar) {
    TestMachine pc;
    settings.twoPlayer = 1;
    settings.comPort = 2;
    pc.script("checkpoint open\nkey UP\ncheckpoint moved\nkey ESC");
    pc.call([] { chooseComPort(); });
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    const ScreenCheckpoint* moved = pc.scripted.checkpoint("moved");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(moved, nullptr);
    // The text comparison reads the console, and by now the chooser has closed, so the recorded
    // screen has to be put back first.
    showOnConsole(*open);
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
    // The shadow is checked by its background bits alone, which must be black; its text colour is
    // left open. Column 13 and row 11 lie just outside the frame.
    EXPECT_EQ(attrIn(*open, 13, 6) & 0x70, 0x00);
    EXPECT_EQ(attrIn(*open, 6, 11) & 0x70, 0x00);
    EXPECT_EQ(barWidthAt(*open, 7, 8), 4);
    // One UP moves the bar from COM3 on row 8 to COM2 on row 7. The old row must lose the bar and
    // return to the box's own colours, 0x17.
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

// The watch has to be taken before the chooser opens, since it paints the pattern that must come
// back. The port field, four cells from column 16 on row 17, is left out of that comparison and
// checked by its text instead.
TEST_P(PortRestore, PutsBackEveryCellAndRedrawsThePortField) {
    const PortCloseCase& c = GetParam();
    TestMachine pc;
    ClosingWatch watch = watchClosing(pc);
    choosePort(pc, 0, c.script);
    EXPECT_EQ(compareOutsideField(watch.before, 16, 17, 4), "");
    EXPECT_EQ(screenCells(16, 17, 4), c.fieldText);
    EXPECT_EQ(pointerOrHeapLeft(watch), "");
}

// The same cell is clicked with both buttons: row 9 gives port 3, COM4, with the left one, while
// the right one keeps the start port.
INSTANTIATE_TEST_SUITE_P(Closing, PortRestore,
                         testing::Values(PortCloseCase{"Enter", "key DOWN\nkey ENTER", "COM2"},
                                         PortCloseCase{"Esc", "key DOWN\nkey ESC", "COM1"},
                                         PortCloseCase{"ClickOnPort", "click 8 9", "COM4"},
                                         PortCloseCase{"RightClick", "click 8 9 right", "COM1"}),
                         CaseName());

TEST(ComPortChooser, WithoutRoomForTheRectangleRepaintsTheMenu) {
    TestMachine pc;
    settings.twoPlayer = 1;
    // The reference menu is painted before the allocation is made to fail, and with two-player
    // mode already set as choosePort sets it, so both paintings start from the same mode.
    ScreenShot menu = menuOnPattern(pc, MenuField::comPort);
    int blocksBefore = heapBlocksInUse();
    // The saved rectangle is the 8 by 6 box plus its shadow, 9 columns by 7 rows at two bytes a
    // cell, 126 bytes. If the box changes size this must follow, or the failure no longer strikes
    // that block.
    heapFailSize(9 * 7 * 2);
    // The chooser must still work without its saved rectangle: UP from COM1 wraps to port 3.
    EXPECT_EQ(choosePort(pc, 0, "key UP\nkey ENTER"), 3);
    // The menu was painted for COM1; only the port field differs.
    EXPECT_EQ(compareOutsideField(menu, 16, 17, 4), "");
    EXPECT_EQ(heapBlocksInUse(), blocksBefore);
}

}  // namespace
