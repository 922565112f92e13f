#include <gtest/gtest.h>

#include <string>

#include "tests/support/checks.h"
#include "tests/support/machine.h"

namespace {

// The timer and turbo values as kelv.dat holds them: two little-endian
// 16-bit numbers from byte 13.
int savedTimer(const std::string& dat) { return static_cast<uint8_t>(dat[13]) | static_cast<uint8_t>(dat[14]) << 8; }
int savedTurbo(const std::string& dat) { return static_cast<uint8_t>(dat[15]) | static_cast<uint8_t>(dat[16]) << 8; }

// The cells of the entry boxes' prompt on a recorded screen.
std::string promptOn(const ScreenCheckpoint& shot) { return checkpointText(&shot, 7, 6, 18); }

}  // namespace

TEST(ValueBoxScenario, F7SetsTurboAndF6SetsTimerInDeathmatch) {
    TestMachine pc;
    pc.gameFolder();
    pc.script(
        "key F7\n"
        "checkpoint turbo\n"
        "text 300\n"
        "key ENTER\n"
        "key t e\n"  // two player, deathmatch
        "key F6\n"
        "checkpoint timer\n"
        "text 45\n"
        "key ENTER\n"
        "checkpoint menu\n"
        "key ESC\n"
        "key ENTER\n");
    EXPECT_TRUE(endedNormally(pc.run()));

    const ScreenCheckpoint* turbo = pc.scripted.checkpoint("turbo");
    const ScreenCheckpoint* timer = pc.scripted.checkpoint("timer");
    const ScreenCheckpoint* menu = pc.scripted.checkpoint("menu");
    ASSERT_TRUE(turbo && timer && menu);
    EXPECT_EQ(promptOn(*turbo), "Enter TURBO value:");
    EXPECT_EQ(promptOn(*timer), "Enter TIMER value:");
    // The boxes are gone and the menu shows the stored values.
    std::string border;
    for (int i = 0; i < 77; ++i) border += "═";
    EXPECT_EQ(screenRowText(menu->cells, 5), "╔" + border + "╗ ");
    EXPECT_EQ(screenRowText(menu->cells, 6),
              "║ Player Mode:           Skill:                      Level:                   ║ ");
    EXPECT_NE(screenRowText(menu->cells, 14).find("F6 Timer:  45"), std::string::npos)
        << screenRowText(menu->cells, 14);
    EXPECT_NE(screenRowText(menu->cells, 15).find("F7 Turbo: 250"), std::string::npos)
        << screenRowText(menu->cells, 15);

    std::string dat = pc.readFile("kelv.dat");
    ASSERT_EQ(dat.size(), 20u);
    EXPECT_EQ(savedTurbo(dat), 250);
    EXPECT_EQ(savedTimer(dat), 45);
}

TEST(ValueBoxScenario, F6OpensNothingOutsideTwoPlayerDeathmatch) {
    struct Case {
        const char* name;
        const char* mode;
    } cases[] = {
        {"single player", ""},
        {"cooperative", "key t c\n"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.gameFolder();
        // Were a box opened, ESC would only close it and ENTER would go to
        // the menu instead of the exit screen: the script would run out.
        pc.script(std::string(c.mode) + "key F6\ncheckpoint after\nkey ESC\nkey ENTER\n");
        EXPECT_TRUE(endedNormally(pc.run())) << c.name;
        const ScreenCheckpoint* after = pc.scripted.checkpoint("after");
        ASSERT_NE(after, nullptr) << c.name;
        EXPECT_NE(promptOn(*after), "Enter TIMER value:") << c.name;
        EXPECT_EQ(savedTimer(pc.readFile("kelv.dat")), 0) << c.name;
    }
}
