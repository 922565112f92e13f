/*
 * Drives the warp level dialog with scripted keys and clicks and checks the level it leaves, the
 * screen it draws and what closing puts back. The global settings.warpLevel carries data both
 * ways: a test stores the starting level there, the dialog opens on it, and the result is read
 * from the same field. Tests of the outcome go through chooseWarp, while those of the drawing call
 * the dialog themselves and look at checkpoints taken while it is open. Each test builds its
 * TestMachine before it touches the setting or the screen.
 */
#include <gtest/gtest.h>

#include "choosers/warp.h"
#include "menu/commands.h"
#include "platform/heap.h"
#include "records/settings.h"
#include "tests/choosers/chooser_support.h"
#include "tests/support/machine.h"
#include "ui/polling.h"

namespace {

// Opens the chooser on a level, feeds it a script and gives back the level
// it leaves.
int chooseWarp(TestMachine& pc, int startLevel, const std::string& script, bool* closed = nullptr) {
    // The setting is eight bits wide, which holds all the levels used here, 0 to 33. Since it is
    // also the result, a cancelled dialog gives back startLevel.
    settings.warpLevel = static_cast<int8_t>(startLevel);
    runChooser(pc, script, closed, [] { chooseWarpLevel(); });
    return settings.warpLevel;
}

using WarpKeyCase = ChooserKeyCase;

class WarpKeys : public testing::TestWithParam<WarpKeyCase> {};

// The titles stand in two columns of 16, so LEFT and RIGHT both move 16 places round a ring of 32:
// 4 goes to 20, 20 to 4 and 31 to 15. UP and DOWN move one place on the same ring, so 0 goes up to
// 31. The random modes are outside the ring: starting from 32 or 33 the highlight opens on 0, yet
// ESC still leaves the mode as it was.
TEST_P(WarpKeys, LeaveTheExpectedLevel) {
    TestMachine pc;
    expectKeysLeave(pc, chooseWarp, GetParam());
}

// Levels count from 0: MAP01 is 0, MAP32 is 31; 32 and 33 the random modes.
INSTANTIATE_TEST_SUITE_P(
    Navigation, WarpKeys,
    testing::Values(WarpKeyCase{"EnterTakesHighlight", 7, "key ENTER", 7},
                    WarpKeyCase{"UpFromMap01WrapsToMap32", 0, "key UP\nkey ENTER", 31},
                    WarpKeyCase{"DownFromMap32WrapsToMap01", 31, "key DOWN\nkey ENTER", 0},
                    WarpKeyCase{"DownFromMap16GoesToMap17", 15, "key DOWN\nkey ENTER", 16},
                    WarpKeyCase{"UpFromMap17GoesToMap16", 16, "key UP\nkey ENTER", 15},
                    WarpKeyCase{"LeftFromMap05GoesToMap21", 4, "key LEFT\nkey ENTER", 20},
                    WarpKeyCase{"RightFromMap05GoesToMap21", 4, "key RIGHT\nkey ENTER", 20},
                    WarpKeyCase{"LeftFromMap21GoesBackToMap05", 20, "key LEFT\nkey ENTER", 4},
                    WarpKeyCase{"RightFromMap32GoesToMap16", 31, "key RIGHT\nkey ENTER", 15},
                    WarpKeyCase{"OtherExtendedKeysMoveNothing", 9, "key HOME\nkey PGDN\nkey F1\nkey ENTER", 9},
                    WarpKeyCase{"OtherOrdinaryKeysDoNothing", 9, "key 3\nkey a\nkey SPACE\nkey ENTER", 9},
                    WarpKeyCase{"EscKeepsLevelAfterMoving", 9, "key DOWN\nkey DOWN\nkey ESC", 9},
                    WarpKeyCase{"OneChoosesRandomMode1", 0, "key 1", 32},
                    WarpKeyCase{"OneChoosesRandomMode1AfterMoving", 12, "key RIGHT\nkey DOWN\nkey 1", 32},
                    WarpKeyCase{"TwoChoosesRandomMode2", 25, "key UP\nkey 2", 33},
                    WarpKeyCase{"RandomMode1OpensOnMap01", 32, "key ENTER", 0},
                    WarpKeyCase{"RandomMode2OpensOnMap01", 33, "key DOWN\nkey ENTER", 1},
                    WarpKeyCase{"EscKeepsRandomMode", 33, "key DOWN\nkey ESC", 33},
                    WarpKeyCase{"RightClickIsEsc", 9, "click 10 8 right", 9}),
    CaseName());

using WarpClickCase = ChooserClickCase;

class WarpClicks : public testing::TestWithParam<WarpClickCase> {};

// The dialog starts on level 9, which no case expects as its pick, so a click that does something
// can't be mistaken for one that does nothing. An expected -1 marks a click outside the targets.
TEST_P(WarpClicks, PickOnlyTheirTargets) {
    TestMachine pc;
    expectClickLeaves(pc, chooseWarp, 9, GetParam());
}

// In the main box the level is the row less 6, plus 16 in the right band: column 57, row 21 gives
// 15 + 16 = 31. The bands are wider than the text. "06 - The Crusher" ends in column 22, but
// column 25 still picks level 5, and the right band begins in column 32, one before its titles.
INSTANTIATE_TEST_SUITE_P(
    HitMap, WarpClicks,
    testing::Values(WarpClickCase{"LeftBandFirstCell", 7, 6, 0}, WarpClickCase{"LeftBandLastCell", 29, 21, 15},
                    WarpClickCase{"LeftBandRightOfShortTitle", 25, 11, 5},
                    WarpClickCase{"MarginLeftOfTitles", 6, 10, -1}, WarpClickCase{"GapColumn30", 30, 10, -1},
                    WarpClickCase{"GapColumn31", 31, 10, -1}, WarpClickCase{"RightBandFirstCell", 32, 6, 16},
                    WarpClickCase{"RightBandLastCell", 57, 21, 31}, WarpClickCase{"MainBoxLeftFrame", 5, 10, -1},
                    WarpClickCase{"MainBoxRightFrame", 58, 10, -1}, WarpClickCase{"MainBoxTopFrame", 10, 5, -1},
                    WarpClickCase{"MainBoxBottomFrame", 10, 22, -1},
                    WarpClickCase{"SideBoxRandom1FirstCell", 63, 6, 32},
                    WarpClickCase{"SideBoxRandom2LastCell", 74, 7, 33}, WarpClickCase{"SideBoxLeftFrame", 62, 6, -1},
                    WarpClickCase{"SideBoxRightFrame", 75, 7, -1}, WarpClickCase{"SideBoxTopFrame", 66, 5, -1},
                    WarpClickCase{"SideBoxBottomFrame", 66, 8, -1}, WarpClickCase{"BelowSideBox", 66, 9, -1}),
    CaseName());

TEST(WarpChooser, MiddleAndBothButtonsPickNothing) {
    TestMachine pc;
    // Row 8 holds MAP03, so a button wrongly taken as a pick would leave 2 instead of 9. The ESC
    // is needed because neither click closes the dialog.
    EXPECT_EQ(chooseWarp(pc, 9, "click 10 8 middle\nclick 10 8 both\nkey ESC"), 9);
}

// Press and release are separate steps with a checkpoint between them. No closing key follows, so
// the release itself has to end the dialog.
TEST(WarpChooser, RightButtonClosesOnlyWhenReleased) {
    TestMachine pc;
    bool closed = false;
    EXPECT_EQ(chooseWarp(pc, 9, "press 10 8 right\ncheckpoint held\nrelease 10 8", &closed), 9);
    EXPECT_TRUE(closed);
    const ScreenCheckpoint* held = pc.scripted.checkpoint("held");
    ASSERT_NE(held, nullptr);
    // Cell indexes count from 0, so this is column 5, row 5: the main box's top left corner,
    // character 201.
    EXPECT_EQ(held->cells[4][4][0], 201) << "the dialog closed before the button was released";
}

TEST(WarpChooser, OpensWithTheLayoutOfBothBoxes) {
    TestMachine pc;
    settings.warpLevel = 0;
    pc.script("checkpoint open\nkey ESC");
    pc.call([] { chooseWarpLevel(); });
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    ASSERT_NE(open, nullptr);
    showOnConsole(*open);
    EXPECT_EQ(compareScreenText({
                  "",
                  "",
                  "",
                  "",
                  "    ╔════════════════════════════════════════════════════╗   ╔════════════╗",
                  "    ║ 01 - Entryway             17 - Tenaments           ║   ║ Random 1   ║",
                  "    ║ 02 - Underhalls           18 - The Courtyard       ║   ║ Random 2   ║",
                  "    ║ 03 - The Gauntlet         19 - The Citadel         ║   ╚════════════╝",
                  "    ║ 04 - The Focus            20 - Gotcha!             ║",
                  "    ║ 05 - The Waste Tunnles    21 - Nirvana             ║",
                  "    ║ 06 - The Crusher          22 - The Catacombs       ║",
                  "    ║ 07 - Dead Simple          23 - Barrels O' Fun      ║",
                  "    ║ 08 - Tricks and Traps     24 - The Chasm           ║",
                  "    ║ 09 - The Pit              25 - Bloodfalls          ║",
                  "    ║ 10 - Refueling Base       26 - The Abandoned Mines ║",
                  "    ║ 11 - Circle of Death      27 - Monster Condo       ║",
                  "    ║ 12 - The Factory          28 - The Spirit World    ║",
                  "    ║ 13 - Downtown             29 - The Living End      ║",
                  "    ║ 14 - The Inmost Dens      30 - Icon of Sin         ║",
                  "    ║ 15 - Industrial Zone      31 - Wolfenstein         ║",
                  "    ║ 16 - Suburbs              32 - Grosse              ║",
                  "    ╚════════════════════════════════════════════════════╝",
              }),
              "");
    // Frames 7 and 11 on blue, titles in their group colours, the random
    // labels grey with a yellow digit, and the highlight on MAP01.
    EXPECT_EQ(attrIn(*open, 5, 5), 0x17);
    EXPECT_EQ(attrIn(*open, 62, 5), 0x1B);
    // Row 7 is tested because row 6 is under the highlight. The four title cells belong to MAP02,
    // MAP12, MAP21 and MAP31, each in a different colour on blue.
    EXPECT_EQ(attrIn(*open, 7, 7), 0x12);
    EXPECT_EQ(attrIn(*open, 7, 17), 0x13);
    EXPECT_EQ(attrIn(*open, 33, 10), 0x14);
    EXPECT_EQ(attrIn(*open, 33, 20), 0x15);
    EXPECT_EQ(attrIn(*open, 64, 6), 0x17);
    EXPECT_EQ(attrIn(*open, 71, 6), 0x1E);
    EXPECT_EQ(attrIn(*open, 71, 7), 0x1E);
    EXPECT_EQ(barWidthAt(*open, 7, 6), 13);
    // The shadows are black.
    EXPECT_EQ(attrIn(*open, 59, 6) & 0x70, 0x00);
    // The mask 0x70 keeps only the background bits, so the text colour of a shadowed cell is left
    // open. This cell lies just under the main box, the next one just right of the side box.
    EXPECT_EQ(attrIn(*open, 6, 23) & 0x70, 0x00);
    EXPECT_EQ(attrIn(*open, 76, 8) & 0x70, 0x00);
}

struct WarpBarCase {
    const char* name;
    int startLevel;
    // Joined directly to the checkpoint line, so keys that aren't empty must end in a newline.
    const char* keys;
    int column, row;
    int width;
};

class WarpBar : public testing::TestWithParam<WarpBarCase> {};

TEST_P(WarpBar, IsAsWideAsTheTitle) {
    const WarpBarCase& c = GetParam();
    TestMachine pc;
    settings.warpLevel = static_cast<int8_t>(c.startLevel);
    pc.script(std::string(c.keys) + "checkpoint bar\nkey ESC");
    pc.call([] { chooseWarpLevel(); });
    const ScreenCheckpoint* bar = pc.scripted.checkpoint("bar");
    ASSERT_NE(bar, nullptr);
    // The cell before the title must not have the highlight's colours, 0x70. With the width
    // measured from the title's first cell, this fixes both ends of the bar.
    EXPECT_NE(attrIn(*bar, c.column - 1, c.row), 0x70);
    EXPECT_EQ(barWidthAt(*bar, c.column, c.row), c.width);
}

// Widths are the title's length with its number: "17 - Tenaments" is 5 + 9 = 14. DOWN from level
// 15 gives 16, the top of the right column, hence column 33, row 6.
INSTANTIATE_TEST_SUITE_P(Highlight, WarpBar,
                         testing::Values(WarpBarCase{"Map26AbandonedMines", 25, "", 33, 15, 24},
                                         WarpBarCase{"Map01Entryway", 0, "", 7, 6, 13},
                                         WarpBarCase{"RandomModeOpensOnMap01", 33, "", 7, 6, 13},
                                         WarpBarCase{"FollowsDownIntoRightColumn", 15, "key DOWN\n", 33, 6, 14}),
                         CaseName());

TEST(WarpChooser, MovingRedrawsTheOldRowInItsColours) {
    TestMachine pc;
    settings.warpLevel = 0;
    pc.script("key DOWN\ncheckpoint moved\nkey ESC");
    pc.call([] { chooseWarpLevel(); });
    const ScreenCheckpoint* moved = pc.scripted.checkpoint("moved");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(barWidthAt(*moved, 7, 6), 0);
    EXPECT_EQ(attrIn(*moved, 7, 6), 0x12);
    // The bar takes the new title's width, 15 for "02 - Underhalls", not the 13 of the row it
    // left.
    EXPECT_EQ(barWidthAt(*moved, 7, 7), 15);
}

// The closing keys, each on a screen that shows whether it comes back.
struct WarpCloseCase {
    const char* name;
    const char* script;
    const char* fieldText;  // the warp field as redrawn on closing
};

class WarpRestore : public testing::TestWithParam<WarpCloseCase> {};

TEST_P(WarpRestore, PutsBackEveryCellAndRedrawsTheWarpField) {
    const WarpCloseCase& c = GetParam();
    TestMachine pc;
    // Must come before the dialog opens, as it holds the screen that closing is compared with.
    ClosingWatch watch = watchClosing(pc);
    chooseWarp(pc, 4, c.script);
    // The field is 24 cells from column 54 in row 8, partly under both boxes. It is left out here
    // because its text may change, and checked by itself below.
    EXPECT_EQ(compareOutsideField(watch.before, 54, 8, 24), "");
    EXPECT_EQ(screenCells(54, 8, 24), c.fieldText);
    EXPECT_EQ(pointerOrHeapLeft(watch), "");
}

// All cases start on level 4, MAP05, so the closings that cancel show "05" again. The same cell,
// column 40, row 9, gives 3 + 16 = 19, MAP20, with the left button and nothing with the right. The
// texts are padded to 24 cells, the length of the longest title, so no end of a longer one may
// remain.
INSTANTIATE_TEST_SUITE_P(Closing, WarpRestore,
                         testing::Values(WarpCloseCase{"Enter", "key DOWN\nkey ENTER", "06 - The Crusher        "},
                                         WarpCloseCase{"Esc", "key DOWN\nkey ESC", "05 - The Waste Tunnles  "},
                                         WarpCloseCase{"RandomMode", "key 2", "Random mode 2           "},
                                         WarpCloseCase{"ClickOnTitle", "click 40 9", "20 - Gotcha!            "},
                                         WarpCloseCase{"RightClick", "click 40 9 right", "05 - The Waste Tunnles  "}),
                         CaseName());

// Without room for either rectangle the dialog still works, and closing
// repaints the menu instead.
class WarpNoRoom : public testing::TestWithParam<size_t> {};

TEST_P(WarpNoRoom, RepaintsTheMenu) {
    TestMachine pc;
    ScreenShot menu = menuOnPattern(pc, MenuField::warpLevel);
    int blocksBefore = heapBlocksInUse();
    // The size picks which of the two rectangles gets no memory: 55 * 19 * 2 = 2090 bytes or 15 *
    // 5 * 2 = 150. Each is a box with one more column and row for its shadow, at two bytes a cell.
    heapFailSize(GetParam());
    EXPECT_EQ(chooseWarp(pc, 4, "key DOWN\nkey ENTER"), 5);
    // The menu was painted for MAP05; only the warp field differs.
    EXPECT_EQ(compareOutsideField(menu, 54, 8, 24), "");
    // A block obtained for the other rectangle has to be given back even though the menu is
    // repainted.
    EXPECT_EQ(heapBlocksInUse(), blocksBefore);
}

// 55 x 19 cells under the main box, 15 x 5 under the side box.
INSTANTIATE_TEST_SUITE_P(Heap, WarpNoRoom, testing::Values(55 * 19 * 2, 15 * 5 * 2));

}  // namespace
