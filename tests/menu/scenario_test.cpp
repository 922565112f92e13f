#include <gtest/gtest.h>

#include <string>

#include "tests/support/checks.h"
#include "tests/support/machine.h"

// A first run: the menu comes up with the defaults, keys and clicks change
// them, ESC quits and a key leaves the exit screen; the changes are saved.
TEST(MainMenuScenario, KeysAndClicksChangeTheSavedSettings) {
    TestMachine pc;
    pc.gameFolder();
    pc.script(
        "checkpoint menu\n"
        "click 4 8\n"    // Two Player
        "key e\n"        // deathmatch
        "key 4\n"        // skill 4
        "key F8\n"       // joystick off
        "click 30 16\n"  // Fast
        "key ALT+2\n"    // player 2
        "click 24 7\n"   // no option: a beep
        "checkpoint changed\n"
        "key ESC\n"
        "key ENTER\n");
    EXPECT_TRUE(endedNormally(pc.run()));

    const ScreenCheckpoint* menu = pc.scripted.checkpoint("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(screenRowText(menu->cells, 3),
              "║                         Morvane 2 for DOOM 2 v1.666                         ║ ");
    EXPECT_EQ(screenRowText(menu->cells, 7),
              "║ (■)Single Player       (■)1-I'm too young to die   Warp to:                 ║ ");
    EXPECT_EQ(screenRowText(menu->cells, 20),
              "║ F1 Run 1 Player Game    F4 Load External WAD(s)     F8 Joystick [■]         ║ ");

    const ScreenCheckpoint* changed = pc.scripted.checkpoint("changed");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(screenRowText(changed->cells, 8),
              "║ (■)Two Player          ( )2-Hey, not too rough     01 - Entryway            ║ ");
    EXPECT_EQ(screenRowText(changed->cells, 10),
              "║    (■)Deathmatch       (■)4-Ultra-violence         Load Game:               ║ ");
    EXPECT_EQ(screenRowText(changed->cells, 16),
              "║ ( )Already Connected      [■]Fast                                           ║ ");
    EXPECT_EQ(screenRowText(changed->cells, 20),
              "║ F1 Run 1 Player Game    F4 Load External WAD(s)     F8 Joystick [ ]         ║ ");

    // Between the rising and the falling sweep: two player-number beeps and
    // the beep of the click on no option.
    std::vector<int> sounds = speakerHertzSequence(pc.scripted);
    std::vector<int> between(sounds.begin() + 42, sounds.end() - 42);
    EXPECT_EQ(between, (std::vector<int>{2000, 0, 2000, 0, 100, 0}));

    // twoPlayer 1, monstersOn 1, playerNumber 2, skill 3, deathmatch,
    // monsters, MAP01, COM1, fast, wait for call, timer and turbo off,
    // joystick off, music and sound on.
    EXPECT_EQ(pc.readFile("kelv.dat"), std::string("\1\0\1\0\2\0\3\1\0\0\0\1\0\0\0\0\0\0\1\1", 20));
}
