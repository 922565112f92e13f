/*
 * Runs showMessage on a scripted machine and checks the box while it is open and the state it
 * leaves behind. Because the call returns only after the box is closed, its open look is taken
 * from a checkpoint in the script or from a WaitWatch, which notes the state at each wait.
 * Afterwards the tests read the live console, the mouse, the key queue and the heap count. A z
 * queued behind the closing input shows that nothing more than that input was taken.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"
#include "tests/ui/wait_watch.h"
#include "ui/message.h"
#include "ui/mouse.h"

TEST(Message, TextAndPromptAreCentred) {
    struct Case {
        const char* text;
        int column;
    } cases[] = {
        {"Can't open modem.num!", 30},
        {"Not a valid PWAD!", 32},
        {"WAD level conflict!", 31},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.script("checkpoint open\nkey ENTER");
        pc.call([&] { showMessage(c.text); });
        const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
        // Stops the test here, since the next step dereferences the checkpoint.
        ASSERT_NE(open, nullptr) << c.text;
        // The screen helpers read the live console: look at the open box there.
        showOnConsole(*open);
        int length = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(screenCells(c.column, 11, length), c.text);
        // The interior runs from column 26 to 54. A text of 21 characters at column 30 ends at 50,
        // which leaves four blanks on either side.
        EXPECT_EQ(screenCells(26, 11, c.column - 26), std::string(c.column - 26, ' ')) << c.text;
        EXPECT_EQ(screenCells(c.column + length, 11, 55 - c.column - length), std::string(55 - c.column - length, ' '))
            << c.text;
        // One frame character and six blanks put the 16 characters of the prompt at columns 32 to
        // 47.
        EXPECT_EQ(screenCells(25, 12, 23), "║      Press any key...") << c.text;
        for (int column = c.column; column < c.column + length; ++column)
            EXPECT_EQ(attrAt(column, 11), 0x17) << c.text << " column " << column;
        for (int column = 32; column <= 47; ++column)
            EXPECT_EQ(attrAt(column, 12), 0x17) << c.text << " column " << column;
    }
}

TEST(Message, BoxHasARedFrameAndAShadow) {
    TestMachine pc;
    // Another background than the box's 1 and the shadow's 0, so that untouched cells can be told
    // from both.
    consoleSetBackground(3);
    consoleClear();
    pc.script("checkpoint open\nkey ENTER");
    pc.call([] { showMessage("Not a valid PWAD!"); });
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    ASSERT_NE(open, nullptr);
    showOnConsole(*open);
    std::string border;
    // 29 is the number of columns between the corners at 25 and 55; the 32nd cell compared below
    // is the blank in column 56.
    for (int i = 0; i < 29; ++i) border += "═";
    EXPECT_EQ(screenCells(25, 10, 32), "╔" + border + "╗ ");
    EXPECT_EQ(screenCells(25, 13, 32), "╚" + border + "╝ ");
    EXPECT_EQ(attrAt(25, 10), 0x1C);
    EXPECT_EQ(attrAt(55, 12), 0x1C);
    for (int row = 11; row <= 14; ++row) EXPECT_EQ(attrAt(56, row), 0x0C) << "row " << row;
    for (int column = 26; column <= 56; ++column) EXPECT_EQ(attrAt(column, 14), 0x0C) << "column " << column;
    // The shadow starts one row below the top and one column in from the left, so these two corner
    // cells keep the cleared screen's 0x37.
    EXPECT_EQ(attrAt(56, 10), 0x37);
    EXPECT_EQ(attrAt(25, 14), 0x37);
}

// A key press, or a full press and release of any button, closes the box. In the last row the
// button mask goes 1, 3, 2, 0, and the box may take just one closing from it, at the 0. Extended
// keys such as UP must be read with both their codes, or the second would come back instead of the
// z.
TEST(Message, AnyKeyOrButtonClosesItAndNothingOfItIsLeft) {
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"ENTER", "key ENTER"},
        {"ESC", "key ESC"},
        {"a letter", "key q"},
        {"an arrow", "key UP"},
        {"a function key", "key F5"},
        {"left button", "click 40 11 left"},
        {"right button", "click 40 11 right"},
        {"middle button", "click 40 11 middle"},
        {"both buttons", "click 40 11 both"},
        {"left then right, released one by one", "mouse 8 8 1\nmouse 8 8 3\nmouse 8 8 2\nmouse 8 8 0"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        mouseReset();
        pc.script(std::string(c.script) + "\nkey z");
        ProgramRun run = pc.call([] { showMessage("WAD level conflict!"); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(mouse.buttons, 0) << c.name;
        EXPECT_EQ(keyRead(), 'z') << c.name;
    }
}

TEST(Message, ButtonsHeldKeepItOpenUntilAllAreUp) {
    TestMachine pc;
    mouseReset();
    // The mouse command takes pixels and a button mask where press takes cells: 312 / 8 + 1 is
    // column 40 and 80 / 8 + 1 is row 11, so the button goes up where it went down.
    pc.script("press 40 11 left\ncheckpoint held\nmouse 312 80 0\nkey z");
    ProgramRun run = pc.call([] { showMessage("Not a valid PWAD!"); });
    EXPECT_FALSE(run.scriptRanOut);
    const ScreenCheckpoint* held = pc.scripted.checkpoint("held");
    ASSERT_NE(held, nullptr);
    // Row 11, column 32: the message's first letter, still on the screen.
    EXPECT_EQ(held->cells[10][31][0], 'N');
    EXPECT_EQ(keyRead(), 'z');
}

TEST(Message, ScreenUnderItComesBackShadowIncluded) {
    TestMachine pc;
    mouseReset();
    // Brings the hide counter to 0, the visible state, so that the -1 seen during the wait must
    // come from the message box.
    mouseShow();
    int blocks = heapBlocksInUse();
    pc.fillScreenWithPattern();
    // 14 on 3 differs from the 0x17 expected at the end, which shows that showMessage set those
    // colours itself.
    consoleSetForeground(14);
    consoleSetBackground(3);
    ScreenShot before = takeScreenShot();
    WaitWatch watch("key ENTER");
    ProgramRun run = pc.call([] { showMessage("Can't open modem.num!"); });
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_EQ(compareCells(before.cells, console.cells), "");
    // The message colours stay current: callers draw on blue afterwards.
    EXPECT_EQ(consoleAttribute(), 0x17);
    // Hidden for the box's whole life, shown again after it.
    EXPECT_EQ(watch.hideCounters, std::vector<int>{-1});
    EXPECT_EQ(mouse.hideCounter, 0);
    EXPECT_EQ(heapBlocksInUse(), blocks);
}

TEST(Message, WithoutRoomForTheRectangleTheMenuIsRepainted) {
    TestMachine pc;
    int blocks = heapBlocksInUse();
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // The saved rectangle is the box with its shadow, columns 25 to 56 and rows 10 to 14: 32 * 5
    // cells of 2 bytes are 320. A change to the box's size has to change this number too, or the
    // refusal no longer hits.
    heapFailSize(320);
    pc.script("key ENTER");
    ProgramRun run = pc.call([] { showMessage("Not a valid PWAD!"); });
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_NE(compareCells(before.cells, console.cells), "");
    EXPECT_EQ(screenCells(27, 3, 27), "Morvane 2 for DOOM 2 v1.666");
    // Row 1 is no part of the menu: the pattern is still there.
    EXPECT_EQ(charAt(1, 1), 'A');
    // Picks out the three background bits of the attribute, which must be the menu's blue whatever
    // the foreground is.
    EXPECT_EQ((consoleAttribute() >> 4) & 7, 1);
    // The repaint came last: painting the menu again changes nothing.
    EXPECT_EQ(changesOnRepaint(), "");
    EXPECT_EQ(heapBlocksInUse(), blocks);
}

TEST(Message, SoundsTheErrorBeep) {
    TestMachine pc;
    pc.script("key ENTER");
    pc.call([] { showMessage("Not a valid PWAD!"); });
    EXPECT_EQ(speakerHertzSequence(pc.scripted), (std::vector<int>{100, 0}));
    const auto& changes = pc.scripted.speakerChanges;
    // Both entries are indexed below, so a wrong count has to stop the test first.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].atMs - changes[0].atMs, 50);
}
