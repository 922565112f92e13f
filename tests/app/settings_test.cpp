/*
 * Checks how the settings record is read from and written to a 20-byte file in the machine's
 * folder. The tests share the global settings record: each puts known values in it, lets
 * loadSettings work on a missing, whole, cut, overlong or out-of-range file, then looks at the
 * fields. The values set beforehand matter, because loading leaves some fields as memory held
 * them. Two-byte fields lie low byte first in the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/settings.h"
#include "tests/support/machine.h"

static std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// twoPlayer 1, monstersOn 1, playerNumber 3, skill 4, gameType 2, monster
// mode 1, warp 33, COM3, fast, dial, timer 0x0105? no: timer 99, turbo 250,
// joystick off, music on, sound off.
static const std::string full = bytes({1, 0, 1, 0, 3, 0, 4, 2, 1, 33, 2, 1, 1, 99, 0, 250, 0, 0, 1, 0});

// Port, timer and turbo keep 2, 7 and 120 when there is no file, while skill and playerNumber fall
// from 4 and 3 to 0. Starting from values other than the defaults is what tells a reset field from
// one left alone.
TEST(Settings, MissingFileGivesDefaultsAndKeepsPortTimerTurbo) {
    TestMachine pc;
    settings.comPort = 2;
    settings.timer = 7;
    settings.turbo = 120;
    settings.playerNumber = 3;
    settings.skill = 4;
    loadSettings();
    EXPECT_EQ(settings.twoPlayer, 0);
    EXPECT_EQ(settings.monstersOn, 1);
    EXPECT_EQ(settings.skill, 0);
    EXPECT_EQ(settings.warpLevel, 0);
    EXPECT_EQ(settings.joystick, 1);
    EXPECT_EQ(settings.music, 1);
    EXPECT_EQ(settings.sound, 1);
    EXPECT_EQ(settings.playerNumber, 0);
    EXPECT_EQ(settings.comPort, 2);
    EXPECT_EQ(settings.timer, 7);
    EXPECT_EQ(settings.turbo, 120);
}

TEST(Settings, FileRoundTripsAndPlayerNumberIsNotLoaded) {
    TestMachine pc;
    pc.writeFile("KELV.DAT", full);
    loadSettings();
    EXPECT_EQ(settings.twoPlayer, 1);
    EXPECT_EQ(settings.playerNumber, 0);
    EXPECT_EQ(settings.skill, 4);
    EXPECT_EQ(settings.gameType, 2);
    EXPECT_EQ(settings.warpLevel, 33);
    EXPECT_EQ(settings.comPort, 2);
    EXPECT_EQ(settings.modemMode, 1);
    EXPECT_EQ(settings.timer, 99);
    EXPECT_EQ(settings.turbo, 250);
    EXPECT_EQ(settings.sound, 0);
    // The file holds 3 for the player number but loading gave 0, so it must be put back before
    // saving for all 20 bytes to match.
    settings.playerNumber = 3;
    saveSettings();
    std::string expected = full;
    EXPECT_EQ(pc.readFile("KELV.DAT"), expected);
}

TEST(Settings, ShortAndLongFiles) {
    struct Case {
        const char* name;
        std::string file;
        int skill, timer, twoPlayer;
    } cases[] = {
        // Block 1 only: block 2 keeps what memory held.
        {"six bytes", full.substr(0, 6), 3, 44, 1},
        // Part of block 1: its bytes are set, the rest of the record stays.
        {"three bytes", bytes({1, 0, 0}), 3, 44, 1},
        // Block 2 cut inside the timer: the low byte is set.
        {"fourteen bytes", full.substr(0, 14), 4, (44 & 0xFF00) | 99, 1},
        {"long file", full + "trailing", 4, 99, 1},
    };
    // Memory is filled before each load so that a field the file does not reach shows its old
    // value. With fourteen bytes the last one, at offset 13, is the timer's low byte: 44 is
    // 0x002C, its high byte 0 stays, and the low byte becomes 99.
    for (const auto& c : cases) {
        TestMachine pc;
        settings.skill = 3;
        settings.timer = 44;
        settings.monstersOn = 1;
        settings.joystick = 1;
        settings.music = 1;
        settings.sound = 1;
        pc.writeFile("kelv.dat", c.file);
        loadSettings();
        EXPECT_EQ(settings.skill, c.skill) << c.name;
        EXPECT_EQ(settings.timer, c.timer) << c.name;
        EXPECT_EQ(settings.twoPlayer, c.twoPlayer) << c.name;
    }
}

TEST(Settings, OutOfRangeValuesTakeTheirDefaults) {
    TestMachine pc;
    // The timer bytes E8 03 make 1000 and the turbo bytes FF 7F make 32767; both fall back to 0.
    // Warp 34 is refused where the round trip accepts 33, and port 4 is one past COM4, since ports
    // count from 0. The monsters and joystick flags fall back to 1, not 0.
    pc.writeFile("kelv.dat", bytes({7, 0, 9, 0, 0, 0, 9, 5, 3, 34, 4, 2, 3, 0xE8, 0x03, 0xFF, 0x7F, 5, 5, 5}));
    loadSettings();
    EXPECT_EQ(settings.twoPlayer, 0);
    EXPECT_EQ(settings.monstersOn, 1);
    EXPECT_EQ(settings.skill, 0);
    EXPECT_EQ(settings.gameType, 0);
    EXPECT_EQ(settings.monsterMode, 0);
    EXPECT_EQ(settings.warpLevel, 0);
    EXPECT_EQ(settings.comPort, 0);
    EXPECT_EQ(settings.fast, 0);
    EXPECT_EQ(settings.modemMode, 0);
    EXPECT_EQ(settings.timer, 0);
    EXPECT_EQ(settings.turbo, 0);
    EXPECT_EQ(settings.joystick, 1);
    // Nothing is written until the next save.
    EXPECT_EQ(pc.readFile("kelv.dat").size(), 20u);
    EXPECT_EQ(pc.readFile("kelv.dat")[0], 7);
}

TEST(Settings, AFolderInThePlaceOfTheFileIsNoSettingsFile) {
    TestMachine pc;
    // A folder of that name makes the file impossible to open for writing, so the load must take
    // the defaults and the save must fail quietly.
    mkdir((pc.dir + "/kelv.dat").c_str(), 0755);
    settings.skill = 2;
    settings.playerNumber = 4;
    loadSettings();
    EXPECT_EQ(settings.skill, 0);
    EXPECT_EQ(settings.playerNumber, 0);
    saveSettings();  // cannot be created: nothing is reported, nothing breaks
    EXPECT_EQ(pc.readFile("kelv.dat"), "");
}
