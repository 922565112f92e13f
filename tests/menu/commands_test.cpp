/*
 * Drives the main menu with scripted keys from one known state and checks what a key changes in
 * the settings, on the screen, at the speaker and in the input still waiting. The cases are data:
 * one table for ordinary keys and one for function, Alt and cursor keys, both run by the shared
 * runKeyCases. Hooks in a case alter the global settings and selections, so a case states just its
 * differences from the example state. The last test leaves the menu out and calls setPlayerNumber
 * directly, to measure its beeps on the scripted clock.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "menu/commands.h"
#include "menu/fields.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/menu/menu_support.h"
#include "tests/support/machine.h"

// One error beep as the speaker receives it: a tone and then 0 for off. The Alt cases use the same
// kind of pairs with 2000, so Alt+3 expects three pairs in a row. The cases named as silent leave
// the list empty.
static const std::vector<int> beep = {100, 0};

// Used as a prepare hook to replace the two-player mode of the example state. Keys such as d or o
// must then open nothing: their scripts go on with ESC, and inputLeft = 1 says that this ESC is
// still unread, whereas an open dialog would have taken it. F6InSinglePlayerOpensNothing goes
// further and sets the timer to 20 in its meanwhile hook, while the cells must still show 10, so a
// needless redraw would be noticed too.
static void toSinglePlayer() { settings.twoPlayer = 0; }

// Spoils the screen after the menu has been drawn and before the key is handled. The labels are
// redrawn with empty brackets, so the squares for Deathmatch, Wait for call and Fast are wiped
// out. The cases using this hook expect them back at column 7 row 10, column 4 row 14 and column
// 30 row 16, both for a key that quits and for one that is no command. Without such a hook a menu
// that forgot to redraw its marks would still look right.
static void overwriteTheModeMarks() {
    // Fast is off in the example state, so a square at column 30 row 16 must come from a redraw
    // made after this point and cannot be left over from the first drawing.
    settings.fast = 1;
    // Group 1 holds the labels of the two-player options, and with them two of the three marks.
    redrawModeFields(1);
    // Group 2 is the Fast label, which is drawn apart because it turns grey with the monsters and
    // not with the player mode.
    redrawModeFields(2);
}

// The example state is two-player deathmatch, wait for call, skill 3,
// monsters without fast, timer 10, turbo off, joystick off, music and sound
// on.
static const KeyCase ordinaryKeyCases[] = {
    {.name = "EscQuits", .script = "key ESC", .quits = true},
    {.name = "QQuits", .script = "key Q", .quits = true},
    {.name = "LowerCaseQQuits", .script = "key q", .quits = true},
    {.name = "QuittingPutsBackTheMarksFirst",
     .meanwhile = overwriteTheModeMarks,
     .script = "key ESC",
     .quits = true,
     .cells = {{7, 10, "■", "E"}, {4, 14, "■", "E"}, {30, 16, "■", "E"}}},
    {.name = "KeyThatIsNoCommandBeepsAndPutsBackTheMarks",
     .meanwhile = overwriteTheModeMarks,
     .script = "key X",
     .sounds = beep,
     .cells = {{7, 10, "■", "E"}, {4, 14, "■", "E"}, {30, 16, "■", "E"}}},
    {.name = "OneSelectsTheFirstSkill",
     .script = "key 1",
     .change = [](Settings& s) { s.skill = 0; },
     .cells = {{27, 7, "■", "E"}, {27, 9, " ", nullptr}}},
    {.name = "FiveSelectsNightmare",
     .script = "key 5",
     .change = [](Settings& s) { s.skill = 4; },
     .cells = {{27, 11, "■", "E"}, {27, 9, " ", nullptr}}},
    {.name = "ZeroBeeps", .script = "key 0", .sounds = beep, .cells = {{27, 9, "■", nullptr}}},
    {.name = "SixBeeps", .script = "key 6", .sounds = beep},
    {.name = "EnterBeeps", .script = "key ENTER", .sounds = beep},
    {.name = "SpaceBeeps", .script = "key SPACE", .sounds = beep},
    {.name = "TabBeeps", .script = "key TAB", .sounds = beep},
    {.name = "BackspaceBeeps", .script = "key BS", .sounds = beep},
    {.name = "LowerCaseLetterOfNoCommandBeeps", .script = "key z", .sounds = beep},
    {.name = "SSelectsSinglePlayerAndGreysTheTwoPlayerOptions",
     .script = "key s",
     .change = [](Settings& s) { s.twoPlayer = 0; },
     .cells = {{4, 7, "■", "E"},
               {4, 8, " ", nullptr},
               {6, 10, "(■)Deathmatch", "8888888888888"},
               {6, 9, "( )Cooperative", "80888888888888"},
               {3, 21, "F2 Run 2 Player Game", "88888888888888888888"}}},
    {.name = "TSelectsTwoPlayerAndBringsBackTheirColours",
     .prepare = toSinglePlayer,
     .script = "key t",
     .change = [](Settings& s) { s.twoPlayer = 1; },
     .cells = {{4, 8, "■", "E"},
               {4, 7, " ", nullptr},
               {6, 10, "(■)Deathmatch", "8E87E77777777"},
               {3, 14, "(■)Wait for call", "8E877E7777777777"},
               {3, 17, "   COM Port:", "8887E7777777"},
               {16, 17, "COM2", "7777"},
               {54, 14, "F6 Timer:", "EEE777777"},
               {64, 14, " 10", "EEE"},
               {12, 15, "             ", "8888888888888"},
               {3, 21, "F2 Run 2 Player Game", "EE777777777777777777"}}},
    {.name = "CSelectsCooperativeAndGreysTheTimer",
     .script = "key c",
     .change = [](Settings& s) { s.gameType = 0; },
     .cells = {{7, 9, "■", "E"}, {7, 10, " ", nullptr}, {54, 14, "F6 Timer:", "888888888"}, {64, 14, " 10", "888"}}},
    {.name = "ESelectsDeathmatch",
     .prepare = [] { settings.gameType = 0; },
     .script = "key e",
     .change = [](Settings& s) { s.gameType = 1; },
     .cells = {{7, 10, "■", "E"}, {7, 9, " ", nullptr}, {54, 14, "F6 Timer:", "EEE777777"}}},
    {.name = "ASelectsDeathmatchTwo",
     .script = "key a",
     .change = [](Settings& s) { s.gameType = 2; },
     .cells = {{7, 11, "■", "E"}, {7, 10, " ", nullptr}}},
    {.name = "CInSinglePlayerChangesNothingButRedrawsGrey",
     .prepare = toSinglePlayer,
     .script = "key c\nkey ESC",
     .inputLeft = 1,
     .cells = {{6, 9, "( )Cooperative", "80888888888888"}, {7, 10, "■", "8"}}},
    {.name = "ISelectsWaitForCall",
     .prepare = [] { settings.modemMode = 2; },
     .script = "key i",
     .change = [](Settings& s) { s.modemMode = 0; },
     .cells = {{4, 14, "■", "E"}, {4, 16, " ", nullptr}}},
    // Without modem.num the phone list's message box is what is open.
    {.name = "DSelectsDialThenOpensThePhoneList",
     .meanwhile = [] { std::strcpy(dialNumber, "5550199"); },
     .script = "key d\ncheckpoint open\nkey ESC",
     .change = [](Settings& s) { s.modemMode = 1; },
     .opensDialog = true,
     .cells = {{4, 15, "■", "E"}, {4, 14, " ", nullptr}, {12, 15, "5550199      ", "EEEEEEEEEEEEE"}},
     .whileOpen = {{4, 15, "■", "E"}, {4, 14, " ", nullptr}, {30, 11, "Can't open modem.num!", nullptr}}},
    {.name = "LSelectsAlreadyConnectedAndGreysTheNumber",
     .prepare = [] { settings.modemMode = 1, std::strcpy(dialNumber, "5550199"); },
     .script = "key l",
     .change = [](Settings& s) { s.modemMode = 2; },
     .cells = {{4, 16, "■", "E"}, {4, 15, " ", nullptr}, {12, 15, "5550199", "8888888"}}},
    {.name = "IInSinglePlayerDoesNothing", .prepare = toSinglePlayer, .script = "key i\nkey ESC", .inputLeft = 1},
    {.name = "DInSinglePlayerOpensNothing", .prepare = toSinglePlayer, .script = "key d\nkey ESC", .inputLeft = 1},
    {.name = "LInSinglePlayerDoesNothing", .prepare = toSinglePlayer, .script = "key l\nkey ESC", .inputLeft = 1},
    {.name = "OInSinglePlayerOpensNothing", .prepare = toSinglePlayer, .script = "key o\nkey ESC", .inputLeft = 1},
    {.name = "OOpensTheComPortChooser", .script = "key o\nkey ESC", .opensDialog = true},
    {.name = "MSelectsMonstersAndBringsBackFast",
     .prepare = [] { settings.monsterMode = 2, settings.monstersOn = 0, settings.fast = 1; },
     .script = "key m",
     .change = [](Settings& s) { s.monsterMode = 0, s.monstersOn = 1; },
     .cells = {{27, 14, "■", "E"}, {27, 17, " ", nullptr}, {26, 16, "   [■]Fast", "8888E8E777"}}},
    {.name = "RSelectsRespawn",
     .prepare = [] { settings.monsterMode = 2, settings.monstersOn = 0; },
     .script = "key r",
     .change = [](Settings& s) { s.monsterMode = 1, s.monstersOn = 1; },
     .cells = {{27, 15, "■", "E"}, {27, 17, " ", nullptr}}},
    {.name = "NSelectsNoMonstersAndKeepsTheFastMarkGrey",
     .prepare = [] { settings.fast = 1; },
     .script = "key n",
     .change = [](Settings& s) { s.monsterMode = 2, s.monstersOn = 0; },
     .cells = {{27, 17, "■", "E"}, {27, 14, " ", nullptr}, {26, 16, "   [■]Fast", "8888888888"}}},
    {.name = "FSwitchesFastOn",
     .script = "key f",
     .change = [](Settings& s) { s.fast = 1; },
     .cells = {{30, 16, "■", "E"}}},
    {.name = "FSwitchesFastOff",
     .prepare = [] { settings.fast = 1; },
     .script = "key F",
     .change = [](Settings& s) { s.fast = 0; },
     .cells = {{30, 16, " ", nullptr}}},
    {.name = "FWithoutMonstersChangesNothing",
     .prepare = [] { settings.monsterMode = 2, settings.monstersOn = 0; },
     .script = "key f",
     .cells = {{30, 16, " ", "8"}}},
    // A settings file written by hand can make the two disagree: F and the
    // Fast box follow monstersOn.
    {.name = "FFollowsMonstersOnNotTheMonsterMark",
     .prepare = [] { settings.monsterMode = 2, settings.monstersOn = 1; },
     .script = "key f",
     .change = [](Settings& s) { s.fast = 1; },
     .cells = {{30, 16, "■", "E"}}},
    {.name = "FWithMonstersOffUnderTheMonstersMarkChangesNothing",
     .prepare = [] { settings.monsterMode = 0, settings.monstersOn = 0; },
     .script = "key f",
     .cells = {{30, 16, " ", "8"}}},
    {.name = "WOpensTheWarpChooser", .script = "key w\nkey ESC", .opensDialog = true},
    {.name = "GStoresTheChosenSavedGame",
     .prepare = [] { std::strcpy(saveSlotTitles[3], "DEMO GAME"); },
     .meanwhile = [] { loadSlot = 3; },
     .script = "key g\nkey ESC",
     .opensDialog = true,
     .cells = {{54, 11, "DEMO GAME ", "EEEEEEEEEE"}}},
};

// Key 1 stores skill 0 and key 5 stores 4, and the mark goes to row 7 plus the stored value: key 5
// marks row 11 and blanks row 9, where the example state's value 2 stood. A case that opens a
// dialog must also close it in its script, hence the trailing ESC. The keys m, r and n change
// monsterMode and monstersOn together, while f looks at monstersOn alone, so a new case that sets
// these by hand should set both unless it means them to disagree.
TEST(MainMenuCommands, OrdinaryKeys) { runKeyCases(ordinaryKeyCases, static_cast<int>(std::size(ordinaryKeyCases))); }

// clang-format off
static const KeyCase extendedKeyCases[] = {
    {.name = "F1LaunchesAOnePlayerGame", .script = "key F1\nkey ENTER", .opensDialog = true},
    {.name = "F2LaunchesATwoPlayerGame", .script = "key F2\nkey ENTER", .opensDialog = true},
    {.name = "F3RunsTheGameAlone", .script = "key F3\nkey ENTER", .opensDialog = true},
    {.name = "F4ScansTheWadFilesThenShowsTheCount",
     .meanwhile = [] { taggedCount = 3; },
     .script = "key F4\nkey ESC",
     .opensDialog = true,
     .cells = {{54, 17, "WAD(s) tagged:  3", nullptr}}},
    {.name = "F5OpensThePhoneListThenShowsTheNumber",
     .meanwhile = [] { std::strcpy(dialNumber, "5550199"); },
     .script = "key F5\nkey ESC",
     .opensDialog = true,
     .cells = {{12, 15, "5550199      ", nullptr}}},
    {.name = "F6OpensTheTimerBoxInDeathmatch",
     .meanwhile = [] { settings.timer = 20; },
     .script = "key F6\nkey ESC",
     .opensDialog = true,
     .cells = {{64, 14, " 20", "EEE"}}},
    {.name = "F6OpensTheTimerBoxInDeathmatchTwo",
     .prepare = [] { settings.gameType = 2; },
     .script = "key F6\nkey 3\nkey ENTER",
     .change = [](Settings& s) { s.timer = 30; },
     .opensDialog = true,
     .cells = {{54, 14, "F6 Timer:", "EEE777777"}, {64, 14, " 30", "EEE"}}},
    {.name = "F6InCooperativeOpensNothing",
     .prepare = [] { settings.gameType = 0; },
     .meanwhile = [] { settings.timer = 20; },
     .script = "key F6\nkey ESC",
     .inputLeft = 1,
     .cells = {{64, 14, " 10", "888"}}},
    {.name = "F6InSinglePlayerOpensNothing",
     .prepare = toSinglePlayer,
     .meanwhile = [] { settings.timer = 20; },
     .script = "key F6\nkey ESC",
     .inputLeft = 1,
     .cells = {{64, 14, " 10", "888"}}},
    {.name = "F7OpensTheTurboBox",
     .meanwhile = [] { settings.turbo = 150; },
     .script = "key F7\nkey ESC",
     .opensDialog = true,
     .cells = {{64, 15, "150", "EEE"}}},
    {.name = "F8SwitchesTheJoystick",
     .script = "key F8",
     .change = [](Settings& s) { s.joystick = 1; },
     .cells = {{68, 20, "■", "E"}}},
    {.name = "F9SwitchesTheMusic", .script = "key F9", .change = [](Settings& s) { s.music = 0; }, .cells = {{68, 21, " ", nullptr}}},
    {.name = "F10SwitchesTheSound", .script = "key F10", .change = [](Settings& s) { s.sound = 0; }, .cells = {{68, 22, " ", nullptr}}},
    {.name = "Alt1ForcesPlayerOne",
     .script = "key ALT+1",
     .change = [](Settings& s) { s.playerNumber = 1; },
     .sounds = {2000, 0}},
    {.name = "Alt2ForcesPlayerTwo",
     .script = "key ALT+2",
     .change = [](Settings& s) { s.playerNumber = 2; },
     .sounds = {2000, 0, 2000, 0}},
    {.name = "Alt3ForcesPlayerThree",
     .script = "key ALT+3",
     .change = [](Settings& s) { s.playerNumber = 3; },
     .sounds = {2000, 0, 2000, 0, 2000, 0}},
    {.name = "Alt4ForcesPlayerFour",
     .script = "key ALT+4",
     .change = [](Settings& s) { s.playerNumber = 4; },
     .sounds = {2000, 0, 2000, 0, 2000, 0, 2000, 0}},
    {.name = "Alt5DoesNothingSilently", .script = "key ALT+5"},
    {.name = "UpDoesNothingSilently", .script = "key UP"},
    {.name = "HomeDoesNothingSilently", .script = "key HOME"},
    {.name = "F11DoesNothingSilently", .script = "key F11"},
};
// clang-format on

TEST(MainMenuCommands, ExtendedKeys) { runKeyCases(extendedKeyCases, static_cast<int>(std::size(extendedKeyCases))); }

// Each beep is 50 ms of silence and then 50 ms of 2000 Hz.
TEST(MainMenuCommands, PlayerNumberBeepsAreTimed) {
    // Player n is announced by n beeps. A new TestMachine for each pass keeps the speaker changes
    // of one call apart from those of the call before.
    for (int n = 1; n <= 4; ++n) {
        TestMachine pc;
        // Times are measured from here, so the test does not depend on where the scripted clock
        // begins.
        int64_t start = pc.scripted.clock;
        setPlayerNumber(n);
        // Two changes belong to a beep, one on and one off. This is an ASSERT because the loop
        // below reads entries up to 2 * n - 1 and would run past the end of a shorter list.
        ASSERT_EQ(pc.scripted.speakerChanges.size(), static_cast<size_t>(2 * n)) << n;
        for (int i = 0; i < n; ++i) {
            // On and off alternate, so beep i is found at 2 * i and its end right after it: for i
            // = 2 these are entries 4 and 5.
            const SpeakerChange& on = pc.scripted.speakerChanges[2 * i];
            const SpeakerChange& off = pc.scripted.speakerChanges[2 * i + 1];
            // The pause comes before the tone, not after it. For n = 3 the tones start at 50, 150
            // and 250 ms and stop at 100, 200 and 300 ms.
            EXPECT_EQ(on.atMs - start, 100 * i + 50) << n;
            EXPECT_EQ(on.requested, 2000) << n;
            EXPECT_EQ(off.atMs - start, 100 * i + 100) << n;
            // The last beep needs its 0 as well as the others, or the tone would go on sounding
            // after the call.
            EXPECT_EQ(off.hertz, 0) << n;
        }
        // The call returns at the moment the last tone stops, 300 ms after the start for n = 3. A
        // pause added at the end, or beeps left to sound in the background, would break this.
        EXPECT_EQ(pc.scripted.clock - start, 100 * n) << n;
        // The beeps merely announce the choice; the number itself has to reach the settings too.
        EXPECT_EQ(settings.playerNumber, n);
    }
}
