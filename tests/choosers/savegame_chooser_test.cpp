/*
 * Drives saveGameChooser with scripted keys and clicks and checks the slot it returns, the window
 * it draws and the screen it leaves behind. The tests go through chooseSave, which fills the slot
 * titles, sets loadSlot to the opening row and runs the chooser. The parameterized ones hand that
 * function to shared helpers together with a table of cases. The result is the row picked, or 0
 * for "[none]" and for an empty slot; leaving without a choice gives the opening value again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "choosers/savegame.h"
#include "platform/heap.h"
#include "records/selections.h"
#include "tests/choosers/chooser_support.h"
#include "tests/support/machine.h"
#include "ui/polling.h"

namespace {

// The seven rows as the start-up checks would fill them: row 0 "[none]",
// rows 1 to 6 the slots 0 to 5.
void fillSlotTitles() {
    // The titles probe how an empty slot is told apart. "[empty slot] kept" begins with all 12
    // characters of "[empty slot]" and counts as empty, while "[empty slo" is two characters short
    // and counts as a saved game. The last title has 24 characters and fills its row up to the
    // margin.
    const char* titles[7] = {"[none]",
                             "Hangar run",
                             "Base camp",
                             "[empty slot]",
                             "[empty slot] kept",
                             "[empty slo",
                             "Last stand at the gate!!"};
    for (int i = 0; i < 7; ++i) std::strcpy(saveSlotTitles[i], titles[i]);
}

// Opens the chooser on a row, feeds it a script and gives back its result.
int chooseSave(TestMachine& pc, int startSlot, const std::string& script, bool* closed = nullptr) {
    fillSlotTitles();
    loadSlot = static_cast<int16_t>(startSlot);
    // No row has this number, so a chooser that never returned cannot pass for a choice.
    int result = -1;
    runChooser(pc, script, closed, [&] { result = saveGameChooser(); });
    return result;
}

using SaveKeyCase = ChooserKeyCase;

class SaveKeys : public testing::TestWithParam<SaveKeyCase> {};

TEST_P(SaveKeys, GiveTheExpectedSlot) {
    TestMachine pc;
    expectKeysLeave(pc, chooseSave, GetParam());
    EXPECT_EQ(loadSlot, GetParam().start) << "the caller stores the result, not the chooser";
}

// Up from row 0 leads to row 6, and Down from row 6 to row 0, so two Downs from there end on row
// 1. ENTER on an empty slot gives 0: from row 2 one Down reaches row 3, "[empty slot]". ESC and
// the right click give back the opening row, not the one the bar has moved to.
INSTANTIATE_TEST_SUITE_P(
    Navigation, SaveKeys,
    testing::Values(SaveKeyCase{"EnterOnNone", 0, "key ENTER", 0}, SaveKeyCase{"EnterOnSavedGame", 2, "key ENTER", 2},
                    SaveKeyCase{"EnterOnEmptySlot", 2, "key DOWN\nkey ENTER", 0},
                    SaveKeyCase{"EnterOnTitleBeginningWithEmptySlot", 4, "key ENTER", 0},
                    SaveKeyCase{"EnterOnShorterPrefixIsASavedGame", 5, "key ENTER", 5},
                    SaveKeyCase{"EnterOnTitleOfFullLength", 6, "key ENTER", 6},
                    SaveKeyCase{"UpFromNoneWrapsToLastSlot", 0, "key UP\nkey ENTER", 6},
                    SaveKeyCase{"DownFromLastSlotWrapsToNone", 6, "key DOWN\nkey DOWN\nkey ENTER", 1},
                    SaveKeyCase{"OtherExtendedKeysMoveNothing", 1, "key LEFT\nkey PGDN\nkey ENTER", 1},
                    SaveKeyCase{"OrdinaryKeysDoNothing", 1, "key 2\nkey g\nkey ENTER", 1},
                    SaveKeyCase{"EscKeepsOpeningValueAfterMoving", 1, "key DOWN\nkey DOWN\nkey ESC", 1},
                    SaveKeyCase{"RightClickKeepsOpeningValue", 2, "key DOWN\nclick 10 9 right", 2}),
    CaseName());

using SaveClickCase = ChooserClickCase;

class SaveClicks : public testing::TestWithParam<SaveClickCase> {};

// The row picked is the screen row less 6, so row 12 gives slot 6, while row 9 is the empty slot 3
// and gives 0. An expected -1 marks a cell outside the band, where the click picks nothing.
TEST_P(SaveClicks, PickOnlyTheRowBand) {
    TestMachine pc;
    expectClickLeaves(pc, chooseSave, 1, GetParam());
}

// The band runs over columns 7 to 51, past the box's right edge at 34.
INSTANTIATE_TEST_SUITE_P(
    HitMap, SaveClicks,
    testing::Values(SaveClickCase{"FirstCellOfNone", 7, 6, 0}, SaveClickCase{"LastSlotRow", 20, 12, 6},
                    SaveClickCase{"Column45OutsideTheBox", 45, 8, 2}, SaveClickCase{"Column51", 51, 7, 1},
                    SaveClickCase{"EmptySlotRowGivesNone", 20, 9, 0}, SaveClickCase{"LeftOfColumn7", 6, 8, -1},
                    SaveClickCase{"RightOfColumn51", 52, 8, -1}, SaveClickCase{"TopFrameRow5", 20, 5, -1},
                    SaveClickCase{"BottomFrameRow13", 20, 13, -1}),
    CaseName());

TEST(SaveGameChooser, OpensOnTheRowOfLoadSlot) {
    TestMachine pc;
    // Queued before chooseSave, which gets an empty script here and adds no input of its own; the
    // ESC at the end closes the chooser.
    pc.script("checkpoint open\nkey UP\ncheckpoint moved\nkey ESC");
    chooseSave(pc, 4, "");
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    const ScreenCheckpoint* moved = pc.scripted.checkpoint("moved");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(moved, nullptr);
    showOnConsole(*open);
    EXPECT_EQ(compareScreenText({
                  "",
                  "",
                  "",
                  "",
                  "    ╔════════════════════════════╗",
                  "    ║  [none]                    ║",
                  "    ║  Hangar run                ║",
                  "    ║  Base camp                 ║",
                  "    ║  [empty slot]              ║",
                  "    ║  [empty slot] kept         ║",
                  "    ║  [empty slo                ║",
                  "    ║  Last stand at the gate!!  ║",
                  "    ╚════════════════════════════╝",
              }),
              "");
    // The bar covers the row's 26 cells, columns 7 to 32; the rest are 7 on 1.
    for (int row = 6; row <= 12; ++row) EXPECT_EQ(barWidthAt(*open, 7, row), row == 10 ? 26 : 0) << "row " << row;
    EXPECT_EQ(attrIn(*open, 7, 6), 0x17);
    EXPECT_EQ(attrIn(*open, 33, 10), 0x17);
    // Only the background bits are compared: the shadow right of the box and below it must be
    // black, whatever colour the character in it has.
    EXPECT_EQ(attrIn(*open, 35, 6) & 0x70, 0x00);
    EXPECT_EQ(attrIn(*open, 6, 14) & 0x70, 0x00);
    // The row the bar has left must return to the plain colours, or two rows would look selected.
    EXPECT_EQ(barWidthAt(*moved, 7, 10), 0);
    EXPECT_EQ(attrIn(*moved, 7, 10), 0x17);
    EXPECT_EQ(barWidthAt(*moved, 7, 9), 26);
}

class SaveRestore : public testing::TestWithParam<const char*> {};

// The cases cover a pick by key, ESC, a pick by a click beyond the box's right edge and a right
// click, since each way out has to restore the same rectangle and free its memory.
TEST_P(SaveRestore, PutsBackEveryCell) {
    TestMachine pc;
    ClosingWatch watch = watchClosing(pc);
    chooseSave(pc, 2, GetParam());
    EXPECT_EQ(compareCells(watch.before.cells, console.cells), "");
    EXPECT_EQ(pointerOrHeapLeft(watch), "");
}

INSTANTIATE_TEST_SUITE_P(Closing, SaveRestore,
                         testing::Values("key DOWN\nkey ENTER", "key ESC", "click 45 8", "click 20 8 right"));

TEST(SaveGameChooser, WithoutRoomForTheRectangleRepaintsTheMenu) {
    TestMachine pc;
    // The titles are in place before the menu is painted, so the picture to compare with comes
    // from the same data as the later repaint.
    fillSlotTitles();
    ScreenShot menu = menuOnPattern(pc, std::nullopt);
    int blocksBefore = heapBlocksInUse();
    // The rectangle at two bytes a cell: columns 5 to 34 and rows 5 to 13, with one more of each
    // for the shadow, make 31 by 10. The number has to follow the box's size, or the allocation
    // succeeds and the repaint is not tested.
    heapFailSize(31 * 10 * 2);
    EXPECT_EQ(chooseSave(pc, 0, "key UP\nkey ENTER"), 6);
    EXPECT_EQ(compareCells(menu.cells, console.cells), "");
    EXPECT_EQ(heapBlocksInUse(), blocksBefore);
}

}  // namespace
