/*
 * Checks how a mouse position turns into a menu command. A click has no handling of its own: the
 * hit test pushes back the key of the option under the pointer, and the menu then acts as if that
 * key had been typed. The first test therefore asks menuHitTest alone, pixel by pixel, while the
 * click cases run whole scripts through the menu and look at settings, cells and sounds. The last
 * test fills the input queue by hand to show that keys and clicks are carried out in the order
 * they were made.
 */
#include <gtest/gtest.h>

#include "menu/commands.h"
#include "menu/hitmap.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "records/settings.h"
#include "tests/menu/menu_support.h"
#include "tests/support/machine.h"
#include "ui/mouse.h"
#include "ui/polling.h"

// The driver's pixel at the top-left corner of a cell.
constexpr int cellX(int column) { return (column - 1) * 8; }
// Rows count from 1 and are 8 pixels high, so row 7 begins at 48. Adding 7 gives the last pixel of
// a cell, which the band edges are tested with: cellX(23) + 7 is 183 and still on the F2 line,
// while cellX(24) is 184 and outside the left band.
constexpr int cellY(int row) { return (row - 1) * 8; }

// A plain option pushes back its character and leaves the result at 1. A function key is delivered
// as DOS does it, first a 0 and then the scan code: the F2 line gives key 0 and result 60. A spot
// without an option gives '.', which is no command of the menu.
struct HitCase {
    const char* name;
    // Pixels count from 0 on a grid of 640 by 200, so the last case, 639 and 199, lies in column
    // 80 of row 25.
    int x, y;
    int key;     // the key pushed back
    int result;  // the pending scan code, 1 for none
};

// Many cases sit on both sides of an edge: on row 7, pixel 191 is the end of column 24 and gives
// '.', while 192 begins column 25 and gives the first skill.
static const HitCase hitCases[] = {
    {"LastPixelBeforeTheMiddleBand", 191, 48, '.', 1},
    {"FirstPixelOfTheMiddleBand", 192, 48, '1', 1},
    {"SinglePlayerAtTheLeftBandsEnd", cellX(23), cellY(7), 'S', 1},
    {"ColumnBetweenLeftAndMiddleBands", cellX(24), cellY(7), '.', 1},
    {"LeftBandsFirstColumn", cellX(3), cellY(8), 'T', 1},
    {"LeftFrameColumn", cellX(2) + 7, cellY(8), '.', 1},
    {"Cooperative", cellX(10), cellY(9), 'C', 1},
    {"Deathmatch", cellX(10), cellY(10), 'E', 1},
    {"DeathmatchTwo", cellX(10), cellY(11), 'A', 1},
    {"WaitForCall", cellX(10), cellY(14), 'I', 1},
    {"DialNumbersFirstColumn", cellX(12), cellY(15), 'D', 1},
    {"DialNumbersLastColumn", cellX(24), cellY(15), '.', 1},
    {"AlreadyConnected", cellX(10), cellY(16), 'L', 1},
    {"ComPort", cellX(18), cellY(17), 'O', 1},
    {"F1Line", cellX(3), cellY(20), 0, 59},
    {"F2Line", cellX(23) + 7, cellY(21) + 7, 0, 60},
    {"F3Line", cellX(10), cellY(22), 0, 61},
    {"SkillFive", cellX(51), cellY(11), '5', 1},
    {"ColumnBetweenMiddleAndRightBands", cellX(52), cellY(11), '.', 1},
    {"Monsters", cellX(30), cellY(14), 'M', 1},
    {"Respawn", cellX(30), cellY(15), 'R', 1},
    {"FastCheckBox", cellX(30), cellY(16), 'F', 1},
    {"NoMonsters", cellX(30), cellY(17), 'N', 1},
    {"F4Line", cellX(25), cellY(20), 0, 62},
    {"F5Line", cellX(51), cellY(21), 0, 63},
    {"EscQuit", cellX(30), cellY(22), 27, 1},
    {"WarpLabel", cellX(53), cellY(7), 'W', 1},
    {"WarpTitle", cellX(60), cellY(8), 'W', 1},
    {"RightRowNine", cellX(60), cellY(9), '.', 1},
    {"RightGapRow", cellX(60), cellY(12), '.', 1},
    {"LoadGameLabel", cellX(56), cellY(10), 'G', 1},
    {"SavedGameTitle", cellX(77), cellY(11), 'G', 1},
    {"RightBandsColumnAfterTheLast", cellX(78), cellY(11), '.', 1},
    {"F6Line", cellX(54), cellY(14), 0, 64},
    {"F7Line", cellX(77), cellY(15), 0, 65},
    {"RightRowSixteen", cellX(60), cellY(16), '.', 1},
    {"WadsTaggedLine", cellX(60), cellY(17), '.', 1},
    {"JoystickCheckBox", cellX(68), cellY(20), 0, 66},
    {"MusicCheckBox", cellX(67), cellY(21), 0, 67},
    {"SoundCheckBox", cellX(69), cellY(22), 0, 68},
    {"PlayerModeHeading", cellX(5), cellY(6), '.', 1},
    {"MonstersHeading", cellX(30), cellY(13), '.', 1},
    {"SpecialHeading", cellX(56), cellY(13), '.', 1},
    {"GapRow", cellX(30), cellY(12), '.', 1},
    {"OptionsBoxBottomFrame", cellX(10), cellY(18), '.', 1},
    {"CommandsBoxTopFrame", cellX(30), cellY(19), '.', 1},
    {"CommandsBoxBottomFrame", cellX(60), cellY(23), '.', 1},
    {"TitleBox", cellX(40), cellY(3), '.', 1},
    {"RightShadow", cellX(80), cellY(10), '.', 1},
    {"BottomShadow", cellX(40), cellY(24), '.', 1},
    {"BottomRightPixel", 639, 199, '.', 1},
};

TEST(MainMenuHitMap, PushesTheKeyOfTheOptionUnderThePointer) {
    for (const HitCase& c : hitCases) {
        TestMachine pc;
        // Called without drawing the menu, since the position is what decides the result.
        int result = menuHitTest(c.x, c.y);
        EXPECT_EQ(input.pushedBack, c.key) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// A click beside the options ends in this beep, because the '.' pushed back for it is treated like
// a typed key that is no command.
static const std::vector<int> beep = {100, 0};

// Clicks reach the menu as the keys the hit map pushes back.
// clang-format off
static const KeyCase clickCases[] = {
    {.name = "ClickOnSinglePlayerRowEnd",
     .script = "click 23 7",
     .change = [](Settings& s) { s.twoPlayer = 0; },
     .cells = {{4, 7, "■", "E"}}},
    {.name = "ClickBetweenBandsBeeps", .script = "click 24 7", .sounds = beep},
    {.name = "ClickOnFirstSkill", .script = "click 25 7", .change = [](Settings& s) { s.skill = 0; }},
    {.name = "ClickOnHeadingBeeps", .script = "click 3 6", .sounds = beep},
    {.name = "ClickOnShadowBeeps", .script = "click 80 12", .sounds = beep},
    {.name = "ClickOnFastCheckBox", .script = "click 30 16", .change = [](Settings& s) { s.fast = 1; }},
    {.name = "ClickOnJoystickIsF8",
     .script = "click 67 20",
     .change = [](Settings& s) { s.joystick = 1; },
     .cells = {{68, 20, "■", "E"}}},
    {.name = "ClickOnSoundIsF10", .script = "click 60 22", .change = [](Settings& s) { s.sound = 0; }},
    {.name = "ClickOnF6InCooperativeOpensNothing",
     .prepare = [] { settings.gameType = 0; },
     .script = "click 55 14\nkey ESC",
     .inputLeft = 1},
    {.name = "ClickOnF2InSinglePlayerIsSilent",
     .prepare = [] { settings.twoPlayer = 0; },
     .script = "click 5 21"},
    {.name = "ClickOnEscQuitQuits", .script = "click 27 22", .quits = true},
    // The release never comes: the menu must not wait for it.
    {.name = "RightPressQuitsAtOnce", .script = "press 40 12 right", .quits = true},
    {.name = "HeldClickActsOnceOnPress",
     .script = "press 30 16\nmove 31 16\nmove 32 16\nrelease 32 16",
     .change = [](Settings& s) { s.fast = 1; }},
};
// clang-format on

TEST(MainMenuHitMap, ClicksActLikeTheirKeys) { runKeyCases(clickCases, static_cast<int>(std::size(clickCases))); }

// Keys and clicks that came in while the menu was busy (here a beep) are
// carried out in the order they were made: T typed, then a click on Single
// Player, ends in single player.
TEST(MainMenuHitMap, KeyTypedBeforeAClickIsCarriedOutFirst) {
    TestMachine pc;
    setExampleState();
    // Starts in single player, so that the effect of T can be seen at all; the example state is
    // already in two-player mode.
    settings.twoPlayer = 0;
    pc.call([] {
        drawOnClearedScreen();
        mouseReset();
        mouseShow();
        // Places the pointer on row 12 with no button down, away from the Single Player row that
        // is clicked later.
        inputPush(mouseEvent(cellX(10), cellY(12), 0));
        inputPush(keyEvent('t'));
        // Press and release are two events, and the click acts on the press. Both are queued
        // behind the key.
        inputPush(mouseEvent(cellX(10), cellY(7), 1));
        inputPush(mouseEvent(cellX(10), cellY(7), 0));
        // Carries out one command. Had the click been taken first, twoPlayer would still be 0
        // after this step.
        mainMenuStep();
        EXPECT_EQ(settings.twoPlayer, 1) << "the key comes first";
        // The second step finds the click still waiting, which shows that handling the key did not
        // throw away the rest of the queue.
        mainMenuStep();
        EXPECT_EQ(settings.twoPlayer, 0) << "then the click";
    });
}
