/*
 * Compares the main menu's picture with fixed tables, cell by cell: text, foreground and
 * background for one example state. Each test builds a TestMachine, calls setExampleState and then
 * draws. Any change to the settings or the mouse counter goes between those last two calls,
 * because setExampleState overwrites the settings and the drawing has to see the change. The
 * comparing helpers return an empty string on a match, so a failed EXPECT_EQ against "" prints
 * what differs. The dimming cases cover two other states and check just the runs of cells they
 * list.
 */
#include <gtest/gtest.h>

#include "menu/layout.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "records/settings.h"
#include "tests/menu/menu_support.h"
#include "tests/support/machine.h"

// The example menu as the user sees it.
static const std::vector<std::string> exampleText = {
    "",
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                         Morvane 2 for DOOM 2 v1.666                         ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║ Player Mode:           Skill:                      Level:                   ║",
    "║ ( )Single Player       ( )1-I'm too young to die   Warp to:                 ║",
    "║ (■)Two Player          ( )2-Hey, not too rough     01 - Entryway            ║",
    "║    ( )Cooperative      (■)3-Hurt me plenty                                  ║",
    "║    (■)Deathmatch       ( )4-Ultra-violence         Load Game:               ║",
    "║    ( )Deathmatch 2.0   ( )5-NIGHTMARE              [none]                   ║",
    "║                                                                             ║",
    "║ Modem Play:            Monsters:                   Special:                 ║",
    "║ (■)Wait for call       (■)Monsters                 F6 Timer:  10            ║",
    "║ ( )Dial:               ( )Respawn                  F7 Turbo:                ║",
    "║ ( )Already Connected      [ ]Fast                                           ║",
    "║    COM Port: COM2      ( )No Monsters              WAD(s) tagged:  0        ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║ F1 Run 1 Player Game    F4 Load External WAD(s)     F8 Joystick [ ]         ║",
    "║ F2 Run 2 Player Game    F5 Phone List               F9 Music    [■]         ║",
    "║ F3 Run DOOM 2 Alone    ESC Quit Morvane            F10 Sound    [■]         ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
    "",
    "",
};

// Its colours, one hexadecimal digit a cell: untouched cells stay 7 on 0,
// shadows are blanks on 0 in the frame colour 15, cleared radio marks are
// blanks in colour 0, the blanked end of the warp field keeps the colour 8
// left by the Fast box.
static const std::vector<std::string> exampleForeground = {
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFBBBBBBBBBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFAAAAAAAAAAAAFFFFFFFFFFFAAAAAAFFFFFFFFFFFFFFFFFFFFFFAAAAAAFFFFFFFFFFFFFFFFFFFFF",
    "FF808E777777777777FFFFFFF808E777777777777777777777FFFE7777777FFFFFFFFFFFFFFFFFFF",
    "FF8E8E777777777FFFFFFFFFF808E7777777777777777777FFFFF222222222222288888888888FFF",
    "FFFFF808E7777777777FFFFFF8E8E777777777777777FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFF8E87E77777777FFFFFFF808E777777777777777FFFFFFFFF77777E7777FFFFFFFFFFFFFFFFF",
    "FFFFF80877E77777777777FFF808E7CCCCCCCCCFFFFFFFFFFFFFFEEEEEEEEEEEEEEEEEEEEEEEEFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFAAAAAAAAAAAFFFFFFFFFFFFAAAAAAAAAFFFFFFFFFFFFFFFFFFFAAAAAAAAFFFFFFFFFFFFFFFFFFF",
    "FF8E877E7777777777FFFFFFF8E8E7777777FFFFFFFFFFFFFFFFFEEE777777FEEEFFFFFFFFFFFFFF",
    "FF808E7777F8888888888888F808E777777FFFFFFFFFFFFFFFFFFEEE777777FEEEFFFFFFFFFFFFFF",
    "FF8087E777777777777777FFF888888E777FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FF8887E7777777F7777FFFFFF808E7777777777FFFFFFFFFFFFFF777777777777777EEFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFEE777777777777777777FFFEEE777777777777777777777FFFFEEEE777777777888FFFFFFFFFFF",
    "FFEE777777777777777777FFFEEE77777777777FFFFFFFFFFFFFFEEEE7777777778E8FFFFFFFFFFF",
    "FFEE77777777777777777FFFFEEEEE77777777777FFFFFFFFFFFFEEEE7777777778E8FFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777",
};

// The background half of the same picture, read together with exampleForeground at the same row
// and column. The boxes fill columns 1 to 79 of rows 2 to 23 with background 1. Column 80 and rows
// 1, 24 and 25 stay on 0. The shadow therefore cannot be seen here: cell (80, 3) is 0 in this
// table and F in the other, while the untouched cell (80, 2) is 0 here and 7 there.
static const std::vector<std::string> exampleBackground = {
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111110",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
};

// Checks the whole screen in one state, in two separate comparisons, so that a wrong character and
// a wrong colour are reported apart. A deliberate change to the menu's wording or position has to
// be made in all the tables it touches, since colours are compared for blank cells too.
TEST(MainMenuLayout, ExampleStateGivesTheExpectedScreen) {
    TestMachine pc;
    setExampleState();
    drawOnClearedScreen();
    EXPECT_EQ(compareScreenText(exampleText), "");
    EXPECT_EQ(compareColours(exampleForeground, exampleBackground), "");
    EXPECT_EQ(console.cursorShape, CursorShape::hidden);
    // This is the attribute for the next write, not that of a cell on the screen. Bits 4 to 6 hold
    // the background, so 0x1F, which is 15 on 1, gives 1 after the shift and mask.
    // drawOnClearedScreen sets the background to 0 beforehand, so a 1 here can only come from the
    // drawing.
    EXPECT_EQ((consoleAttribute() >> 4) & 7, 1) << "the background is left at the menu's";
}

// Redrawing must not depend on what the cells already hold. A part that is drawn only under some
// condition, or that leaves old characters standing, would show up as a difference between the two
// shots.
TEST(MainMenuLayout, DrawingTwiceGivesTheSameScreenAsOnce) {
    TestMachine pc;
    setExampleState();
    drawOnClearedScreen();
    ScreenShot once = takeScreenShot();
    // Drawn directly over the first picture. Going through drawOnClearedScreen again would wipe
    // the screen first, and the test would then merely compare two identical fresh drawings.
    drawMainMenu();
    ScreenShot twice = takeScreenShot();
    EXPECT_EQ(compareCells(once.cells, twice.cells), "");
}

// Drawing may hide and show the pointer only in matched pairs. An extra show would raise the
// counter from -1 to 0, the value that runKeyCases uses for a visible pointer, and an extra hide
// would leave it at -2.
TEST(MainMenuLayout, LeavesAHiddenPointerHidden) {
    TestMachine pc;
    setExampleState();
    mouse.hideCounter = -1;
    drawOnClearedScreen();
    EXPECT_EQ(mouse.hideCounter, -1);
}

// One stretch of cells on a single row, with column and row counted from 1 as on the console. The
// length of the foreground string is also the number of cells checked, so "8888" at column 16
// covers columns 16 to 19. The name serves only the failure message.
struct DimmedRun {
    const char* name;
    int column, row;
    const char* foreground;  // one hexadecimal digit a cell
};

// A variation of the example state: twoPlayer and gameType replace the example's values and every
// other setting stays as setExampleState left it. The runs are samples, so a cell outside them can
// have any colour without failing the case. A run may also expect normal colours: in the
// cooperative case the COM Port caption keeps the same digits as in exampleForeground, while the
// timer caption goes from EEE777777 to 888888888.
struct DimCase {
    const char* name;
    int twoPlayer, gameType;
    std::vector<DimmedRun> runs;
};

// In the single-player runs the cleared radio marks are blanks in colour 0;
// everything else is dark grey.
// clang-format off
static const DimCase dimCases[] = {
    {"SinglePlayer", 0, 1,
     {
         {"Cooperative", 6, 9, "80888888888888"},
         {"Deathmatch", 6, 10, "8888888888888"},
         {"Deathmatch 2.0", 6, 11, "80888888888888888"},
         {"Wait for call", 3, 14, "8888888888888888"},
         {"Dial:", 3, 15, "80888888"},
         {"dial number", 12, 15, "8888888888888"},
         {"Already Connected", 3, 16, "80888888888888888888"},
         {"COM Port:", 3, 17, "888888888888"},
         {"COM port value", 16, 17, "8888"},
         {"F6 Timer:", 54, 14, "888888888"},
         {"timer value", 64, 14, "888"},
         {"F2 Run 2 Player Game", 3, 21, "88888888888888888888"},
     }},
    {"TwoPlayerCooperative", 1, 0,
     {
         {"Cooperative", 6, 9, "8E8E7777777777"},
         {"COM Port:", 3, 17, "8887E7777777"},
         {"F6 Timer:", 54, 14, "888888888"},
         {"timer value", 64, 14, "888"},
         {"F2 Run 2 Player Game", 3, 21, "EE777777777777777777"},
     }},
};
// clang-format on

TEST(MainMenuLayout, OptionsThatDoNotApplyAreDimmed) {
    // Each case gets its own machine, example state and cleared screen, so neither settings nor
    // colours carry over from the case before.
    for (const DimCase& c : dimCases) {
        TestMachine pc;
        setExampleState();
        // Must come after setExampleState, which resets both fields to 1, and before the drawing,
        // which picks the colours. The casts narrow the table's plain ints to the widths of the
        // fields; the table uses only 0 and 1.
        settings.twoPlayer = static_cast<int16_t>(c.twoPlayer);
        settings.gameType = static_cast<int8_t>(c.gameType);
        drawOnClearedScreen();
        for (const DimmedRun& run : c.runs) {
            std::string want = run.foreground;
            // The cell count comes from the expected string, so both sides have equal length and
            // differ only where a colour does. The case and run names are streamed because all the
            // runs share this one line.
            EXPECT_EQ(foregroundRun(run.column, run.row, static_cast<int>(want.size())), want)
                << c.name << ": " << run.name;
        }
    }
}
