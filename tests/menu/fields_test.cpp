/*
 * Checks that redrawing a single menu field shows the current global value in the right cells and
 * colours, without the whole menu being drawn first. A case prepares the globals, calls the redraw
 * functions and lists the cells expected afterwards. The loop runs the cases over a patterned
 * screen, so blanks in an expected text must really have been written. A second test passes
 * numbers that belong to no field or group and expects an untouched screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "menu/fields.h"
#include "platform/mouse.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/menu/menu_support.h"
#include "tests/support/machine.h"

// The table fills this by position, so the order of the members matters. The hooks are plain
// function pointers, which means that the lambdas cannot capture and have to work on the globals.
struct FieldCase {
    const char* name;
    // Sets just what differs from the example state, such as gameType = 0 for the grey timer. An
    // empty body keeps that state as it is.
    void (*prepare)();
    // May change a value between two redraws to show that old text is wiped out:
    // EmptyDialNumberClearsALongerOne draws 13 digits, empties dialNumber, draws again and expects
    // 13 blanks.
    void (*draw)();
    // A run is a column, a row, a text and one colour digit per character from the left. The
    // digits may stop before the text does: "01 - Entryway" is padded to 24 columns but has digits
    // for its 13 letters and signs.
    std::vector<CellRun> runs;
};

// clang-format off
static const FieldCase fieldCases[] = {
    {"GameTypeMarkInSinglePlayerIsGrey", [] { settings.twoPlayer = 0; }, [] { redrawField(MenuField::cooperative); },
     {{7, 9, "■", "8"}, {7, 10, " ", "0"}, {7, 11, " ", "0"}}},
    {"TwoPlayerMarkRedrawsTheModeLabelsWithEmptyBrackets", [] {}, [] { redrawField(MenuField::twoPlayer); },
     {{4, 7, " ", "0"},
      {4, 8, "■", "E"},
      {6, 10, "( )Deathmatch", "8887E77777777"},
      {3, 14, "( )Wait for call", "88877E7777777777"},
      {3, 17, "   COM Port:", "8887E7777777"},
      {16, 17, "COM2", "7777"},
      {3, 21, "F2 Run 2 Player Game", "EE777777777777777777"}}},
    {"MonsterMarkRedrawsTheFastLabel", [] { settings.fast = 1; }, [] { redrawField(MenuField::respawn); },
     {{27, 14, " ", "0"}, {27, 15, "■", "E"}, {26, 16, "   [ ]Fast", "888888E777"}}},
    {"FastWithoutMonstersIsGrey", [] { settings.fast = 1; settings.monstersOn = 0; }, [] { redrawModeFields(2); redrawField(MenuField::fast); },
     {{26, 16, "   [■]Fast", "8888888888"}}},
    {"JoystickOnShowsTheSquare", [] { settings.joystick = 1; }, [] { redrawField(MenuField::joystick); }, {{68, 20, "■", "E"}}},
    {"MusicOffShowsABlank", [] { settings.music = 0; }, [] { redrawField(MenuField::music); }, {{68, 21, " ", nullptr}}},
    {"TimerOffIsThreeBlanks", [] { settings.timer = 0; }, [] { redrawField(MenuField::timer); }, {{64, 14, "   ", "EEE"}}},
    {"TimerIsRightAligned", [] { settings.timer = 5; }, [] { redrawField(MenuField::timer); }, {{64, 14, "  5", "EEE"}}},
    {"TimerInCooperativeIsGrey", [] { settings.gameType = 0; }, [] { redrawField(MenuField::timer); }, {{64, 14, " 10", "888"}}},
    {"TurboFillsItsThreeColumns", [] { settings.turbo = 250; }, [] { redrawField(MenuField::turbo); }, {{64, 15, "250", "EEE"}}},
    {"NoWadTagged", [] {}, [] { redrawField(MenuField::wadsTagged); }, {{54, 17, "WAD(s) tagged:  0", "777777777777777EE"}}},
    {"HundredTagsTakeThreeColumns", [] { taggedCount = 100; }, [] { redrawField(MenuField::wadsTagged); }, {{54, 17, "WAD(s) tagged: 100", nullptr}}},
    {"LongDialNumberIsCutAtThirteen", [] { std::strcpy(dialNumber, "555-0123-4567-89"); }, [] { redrawField(MenuField::dialNumber); },
     {{12, 15, "555-0123-4567", "8888888888888"}}},
    {"DialNumberIsBrightWhileDialling", [] { settings.modemMode = 1; std::strcpy(dialNumber, "5550123"); }, [] { redrawField(MenuField::dialNumber); },
     {{12, 15, "5550123      ", "EEEEEEEEEEEEE"}}},
    {"EmptyDialNumberClearsALongerOne", [] { std::strcpy(dialNumber, "5550123456789"); }, [] { redrawField(MenuField::dialNumber); dialNumber[0] = 0; redrawField(MenuField::dialNumber); },
     {{12, 15, "             ", nullptr}}},
    {"MarkerInADialNumberLeavesNoTraceOfALongerOne",
     [] { settings.modemMode = 1; std::strcpy(dialNumber, "5550123456789"); },
     [] { redrawField(MenuField::dialNumber); std::strcpy(dialNumber, "~12~9"); redrawField(MenuField::dialNumber); },
     {{12, 15, "9            ", "CCCCCCCCCCCCC"}}},
    {"MarkerInADialNumberThroughTheModeLabels",
     [] { settings.modemMode = 1; std::strcpy(dialNumber, "5550123456789"); },
     [] { redrawModeFields(1); std::strcpy(dialNumber, "~~"); redrawModeFields(1); },
     {{12, 15, "             ", nullptr}}},
    {"MarkerInASavedGameTitle",
     [] { std::strcpy(saveSlotTitles[3], "~4~Base"); loadSlot = 3; },
     [] { redrawField(MenuField::loadGame); },
     {{54, 11, "Base                    ", "444444444444444444444444"}}},
    {"NoSavedGameShowsNone", [] {}, [] { redrawField(MenuField::loadGame); }, {{54, 11, "[none]                  ", "EEEEEEEEEEEEEEEEEEEEEEEE"}}},
    {"ShorterWarpTitleLeavesNoTraceOfALongerOne", [] { settings.warpLevel = 25; }, [] { redrawField(MenuField::warpLevel); settings.warpLevel = 0; redrawField(MenuField::warpLevel); },
     {{54, 8, "01 - Entryway           ", "2222222222222"}}},
    {"RandomModeTitle", [] { settings.warpLevel = 33; }, [] { redrawField(MenuField::warpLevel); }, {{54, 8, "Random mode 2", "9999999999999"}}},
    {"ComPortValue", [] { settings.comPort = 3; }, [] { redrawField(MenuField::comPort); }, {{16, 17, "COM4", "7777"}}},
};
// clang-format on

TEST(MenuFields, RedrawShowsTheCurrentValue) {
    for (const FieldCase& c : fieldCases) {
        TestMachine pc;
        pc.fillScreenWithPattern();
        setExampleState();
        // Has to follow setExampleState(), which would otherwise overwrite the values the case
        // needs.
        c.prepare();
        // Set just before the draw, so that the check afterwards covers the draw alone. Hiding and
        // showing the pointer must cancel out, also in cases that redraw twice.
        mouse.hideCounter = 0;
        c.draw();
        EXPECT_EQ(mouse.hideCounter, 0) << c.name << ": the pointer is shown again";
        EXPECT_EQ(checkRuns(c.runs), "") << c.name;
    }
}

// The pattern matters here as well: on a blank screen, blanks drawn by mistake would go unnoticed.
TEST(MenuFields, NumbersOutsideTheFieldsDrawNothing) {
    TestMachine pc;
    pc.fillScreenWithPattern();
    setExampleState();
    ScreenShot before = takeScreenShot();
    mouse.hideCounter = 0;
    // These numbers belong to no field, so redrawField has to ignore them, the negative one
    // included.
    for (int n : {0, 28, -1}) redrawField(fieldAt(n));
    // 0 and 3 are the neighbours of the two valid groups, 1 and 2.
    redrawModeFields(0);
    redrawModeFields(3);
    EXPECT_EQ(compareCells(before.cells, takeScreenShot().cells), "");
    // An early return must not leave the pointer hidden.
    EXPECT_EQ(mouse.hideCounter, 0);
}
