/*
 * Opens the turbo and timer entry boxes under scripted keys and checks the number they store, the
 * cells they draw and the state they leave behind. A case makes its TestMachine, puts a starting
 * value into the shared settings, and then runs one edit call until a key closes the box. Results
 * are read back from settings, from the live console, or from a checkpoint the script took while
 * the box was open. The last two tests cover what happens to the screen under the box, with and
 * without memory to save it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "records/settings.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"
#include "tests/ui/wait_watch.h"
#include "ui/mouse.h"
#include "ui/valuebox.h"

namespace {

enum class Box { turbo, timer };

// Returns a reference, so the tests can both plant a starting value and read the stored one
// through it.
int16_t& settingOf(Box box) { return box == Box::turbo ? settings.turbo : settings.timer; }

ProgramRun openBox(TestMachine& pc, Box box, const std::string& script) {
    pc.script(script);
    // Nothing here stores a result: the edit function must change the setting itself.
    return pc.call([&] { box == Box::turbo ? editTurboValue(settings.turbo) : editTimerValue(settings.timer); });
}

// The field's three cells as a checkpoint saw them.
std::string fieldAt(const ScreenCheckpoint& shot) { return checkpointText(&shot, 7, 7, 3); }

}  // namespace

TEST(ValueBox, StoresTheTypedValueWithinItsLimit) {
    struct Case {
        const char* name;
        Box box;
        int16_t before;
        // Typing overwrites from the field's first cell. With 17 shown, 8 gives "87", DEL removes
        // the 7, and ESC stores 8. In "5 RIGHT 3" the cells become "5 3", and reading stops at the
        // blank, giving 5.
        const char* script;
        int16_t after;
    } cases[] = {
        {"turbo 300 becomes 250", Box::turbo, 0, "text 300\nkey ENTER", 250},
        {"turbo 250 stays", Box::turbo, 0, "text 250\nkey ENTER", 250},
        {"turbo 251 becomes 250", Box::turbo, 0, "text 251\nkey ENTER", 250},
        {"timer 999 becomes 99", Box::timer, 0, "text 999\nkey ENTER", 99},
        {"timer 99 stays", Box::timer, 0, "text 99\nkey ENTER", 99},
        {"timer 100 becomes 99", Box::timer, 0, "text 100\nkey ENTER", 99},
        {"cleared field is 0", Box::turbo, 120, "key DEL DEL DEL ENTER", 0},
        {"ESC without typing keeps the old value", Box::timer, 17, "key ESC", 17},
        {"ESC takes the typed value", Box::timer, 17, "key 8 DEL ESC", 8},
        {"an extended key takes the typed value", Box::turbo, 0, "key 4 2 UP", 42},
        {"a blank ends the number", Box::turbo, 0, "key 5 RIGHT 3 ENTER", 5},
        {"leading zeros", Box::timer, 0, "text 007\nkey ENTER", 7},
        {"a letter is refused", Box::timer, 0, "key 6 x ENTER", 6},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        settingOf(c.box) = c.before;
        ProgramRun run = openBox(pc, c.box, c.script);
        // A script that ran out would mean the box was still waiting for a key after the one meant
        // to close it.
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(settingOf(c.box), c.after) << c.name;
    }
}

TEST(ValueBox, OnlyItsOwnSettingChanges) {
    TestMachine pc;
    settings.turbo = 5;
    settings.timer = 6;
    openBox(pc, Box::timer, "text 20\nkey ENTER");
    EXPECT_EQ(settings.timer, 20);
    EXPECT_EQ(settings.turbo, 5);
    openBox(pc, Box::turbo, "text 30\nkey ENTER");
    EXPECT_EQ(settings.turbo, 30);
    EXPECT_EQ(settings.timer, 20);
}

TEST(ValueBox, DrawsItsBoxPromptAndField) {
    struct Case {
        Box box;
        int16_t value;
        const char* prompt;
        const char* field;
    } cases[] = {
        {Box::turbo, 0, "Enter TURBO value:", "0  "},
        {Box::turbo, 250, "Enter TURBO value:", "250"},
        {Box::timer, 7, "Enter TIMER value:", "7  "},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        settingOf(c.box) = c.value;
        // Blanks on cyan, so that the black shadow shows.
        consoleSetBackground(3);
        consoleClear();
        openBox(pc, c.box, "checkpoint open\nkey ENTER");
        const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
        ASSERT_NE(open, nullptr) << c.prompt;
        // The screen helpers read the live console: look at the open box there.
        showOnConsole(*open);
        // Four empty rows come first, so that the top frame is compared with screen row 5.
        std::vector<std::string> rows(4);
        rows.push_back("    ╔════════════════════╗");
        rows.push_back("    ║ " + std::string(c.prompt) + " ║");
        // The frame encloses 20 columns: a blank, the three field cells with the number at the
        // left, and 16 more blanks.
        rows.push_back("    ║ " + std::string(c.field) + std::string(16, ' ') + "║");
        rows.push_back("    ╚════════════════════╝");
        EXPECT_EQ(compareScreenText(rows), "") << c.prompt;
        for (int column = 5; column <= 26; ++column)
            EXPECT_EQ(attrAt(column, 5), 0x17) << c.prompt << " frame " << column;
        for (int column = 7; column <= 24; ++column)
            EXPECT_EQ(attrAt(column, 6), 0x17) << c.prompt << " prompt " << column;
        for (int column = 7; column <= 9; ++column)
            EXPECT_EQ(attrAt(column, 7), 0x70) << c.prompt << " field " << column;
        EXPECT_EQ(attrAt(10, 7), 0x17) << c.prompt;
        // The shadow lies one column right of the box and one row below it. The box covers columns
        // 5 to 26 and rows 5 to 8, so the shadow takes column 27 from row 6 and row 9 from column
        // 6.
        for (int row = 6; row <= 9; ++row) EXPECT_EQ(attrAt(27, row), 0x07) << c.prompt << " shadow row " << row;
        for (int column = 6; column <= 27; ++column)
            EXPECT_EQ(attrAt(column, 9), 0x07) << c.prompt << " shadow column " << column;
        // These two cells just outside the shadow must keep the cyan background.
        EXPECT_EQ(attrAt(28, 7), 0x37) << c.prompt;
        EXPECT_EQ(attrAt(5, 9), 0x37) << c.prompt;
    }
}

// A value that needs more than three characters is replaced by the nearest limit before it is
// drawn. 999 fits, so it appears unchanged, yet closing with ESC still stores 99.
TEST(ValueBox, ValueTooWideForTheFieldIsShownAtTheLimit) {
    struct Case {
        const char* name;
        Box box;
        int16_t value;
        const char* field;
        int16_t afterEsc;
        // clang-format off
    } cases[] = {
        {"turbo 1000", Box::turbo, 1000, "250", 250},
        {"turbo 32767", Box::turbo, 32767, "250", 250},
        {"timer 5000", Box::timer, 5000, "99 ", 99},
        {"timer 999 fits and is shown", Box::timer, 999, "999", 99},
        {"negative too wide", Box::timer, -1000, "0  ", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        settingOf(c.box) = c.value;
        openBox(pc, c.box, "checkpoint open\nkey ESC");
        const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
        ASSERT_NE(open, nullptr) << c.name;
        EXPECT_EQ(fieldAt(*open), c.field) << c.name;
        EXPECT_EQ(settingOf(c.box), c.afterEsc) << c.name;
    }
}

TEST(ValueBox, PutsTheScreenBackAndThePointerWithIt) {
    for (Box box : {Box::turbo, Box::timer}) {
        TestMachine pc;
        mouseReset();
        mouseShow();
        int blocks = heapBlocksInUse();
        pc.fillScreenWithPattern();
        ScreenShot before = takeScreenShot();
        // The script goes to the watch, which must be made after the machine to replace its
        // backend. openBox would hand the script to the machine instead.
        WaitWatch watch("text 12\nkey ENTER");
        ProgramRun run =
            pc.call([&] { box == Box::turbo ? editTurboValue(settings.turbo) : editTimerValue(settings.timer); });
        EXPECT_FALSE(run.scriptRanOut);
        EXPECT_EQ(compareCells(before.cells, console.cells), "");
        // Hidden while the box is open, shown again after it.
        EXPECT_EQ(watch.hideCounters, std::vector<int>(3, -1));
        EXPECT_EQ(mouse.hideCounter, 0);
        // The count matches the one taken before the call, so the box must free whatever it
        // allocated.
        EXPECT_EQ(heapBlocksInUse(), blocks);
    }
}

TEST(ValueBox, WithoutRoomForTheRectangleTheMenuIsRepainted) {
    TestMachine pc;
    int blocks = heapBlocksInUse();
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // The box with its shadow spans 23 columns by 5 rows, and a cell takes two bytes: 23 * 5 * 2 =
    // 230. Changing the box's size means changing this number too, or the save would no longer
    // fail.
    heapFailSize(230);
    settings.turbo = 3;
    ProgramRun run = openBox(pc, Box::turbo, "text 9\nkey ENTER");
    EXPECT_FALSE(run.scriptRanOut);
    // Failing to save the screen does not stop the edit: the box still takes keys and stores the
    // number.
    EXPECT_EQ(settings.turbo, 9);
    EXPECT_NE(compareCells(before.cells, console.cells), "");
    EXPECT_EQ(screenCells(27, 3, 27), "Morvane 2 for DOOM 2 v1.666");
    // Row 1 is no part of the menu: the pattern is still there.
    EXPECT_EQ(charAt(1, 1), 'A');
    // The repaint came last: painting the menu again changes nothing.
    EXPECT_EQ(changesOnRepaint(), "");
    EXPECT_EQ(heapBlocksInUse(), blocks);
}
