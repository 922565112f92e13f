#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

#include "records/settings.h"
#include "tests/support/failingwrites.h"
#include "tests/support/hostfiles.h"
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

// Every field at its default; the COM port, timer and turbo as given (a
// missing file keeps what memory held, a damaged one resets them).
static void expectDefaultSettings(int comPort, int timer, int turbo) {
    EXPECT_EQ(settings.twoPlayer, 0);
    EXPECT_EQ(settings.monstersOn, 1);
    EXPECT_EQ(settings.playerNumber, 0);
    EXPECT_EQ(settings.skill, 0);
    EXPECT_EQ(settings.gameType, 0);
    EXPECT_EQ(settings.monsterMode, 0);
    EXPECT_EQ(settings.warpLevel, 0);
    EXPECT_EQ(settings.comPort, comPort);
    EXPECT_EQ(settings.fast, 0);
    EXPECT_EQ(settings.modemMode, 0);
    EXPECT_EQ(settings.timer, timer);
    EXPECT_EQ(settings.turbo, turbo);
    EXPECT_EQ(settings.joystick, 1);
    EXPECT_EQ(settings.music, 1);
    EXPECT_EQ(settings.sound, 1);
}

TEST(Settings, MissingFileGivesDefaultsAndKeepsPortTimerTurbo) {
    TestMachine pc;
    settings.comPort = 2;
    settings.timer = 7;
    settings.turbo = 120;
    settings.playerNumber = 3;
    settings.twoPlayer = 1;
    settings.monstersOn = 0;
    settings.skill = 4;
    settings.gameType = 2;
    settings.monsterMode = 2;
    settings.warpLevel = 30;
    settings.fast = 1;
    settings.modemMode = 1;
    settings.joystick = 0;
    settings.music = 0;
    settings.sound = 0;
    loadSettings();
    expectDefaultSettings(2, 7, 120);
}

TEST(Settings, FileRoundTripsAndPlayerNumberIsNotLoaded) {
    struct Case {
        const char* name;
        std::string file;
        int skill, gameType, warpLevel, comPort, modemMode, timer, turbo, sound;
        // clang-format off
    } cases[] = {
        {"every field set", full, 4, 2, 33, 2, 1, 99, 250, 0},
        // MAP27 is 0x1A, the end of a text file, timer 13 a CR and turbo 10
        // an LF: only raw bytes keep them.
        {"bytes a text file would change", bytes({0, 0, 1, 0, 2, 0, 1, 1, 0, 26, 1, 0, 2, 13, 0, 10, 0, 1, 1, 1}), 1, 1, 26, 1,
         2, 13, 10, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("KELV.DAT", c.file);
        loadSettings();
        EXPECT_EQ(settings.playerNumber, 0) << c.name;
        EXPECT_EQ(settings.skill, c.skill) << c.name;
        EXPECT_EQ(settings.gameType, c.gameType) << c.name;
        EXPECT_EQ(settings.warpLevel, c.warpLevel) << c.name;
        EXPECT_EQ(settings.comPort, c.comPort) << c.name;
        EXPECT_EQ(settings.modemMode, c.modemMode) << c.name;
        EXPECT_EQ(settings.timer, c.timer) << c.name;
        EXPECT_EQ(settings.turbo, c.turbo) << c.name;
        EXPECT_EQ(settings.sound, c.sound) << c.name;
        settings.playerNumber = static_cast<uint8_t>(c.file[4]);
        EXPECT_TRUE(saveSettings()) << c.name;
        EXPECT_EQ(pc.readFile("KELV.DAT"), c.file) << c.name;
    }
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
    pc.writeFile("kelv.dat", bytes({7, 0, 9, 0, 0, 0, 9, 5, 3, 34, 4, 2, 3, 0xE8, 0x03, 0xFF, 0x7F, 5, 5, 5}));
    loadSettings();
    expectDefaultSettings(0, 0, 0);
    // Nothing is written until the next save.
    EXPECT_EQ(pc.readFile("kelv.dat").size(), 20u);
    EXPECT_EQ(pc.readFile("kelv.dat")[0], 7);
}

// A value one past its limit is as damaged as any other: it takes its
// default, and the values beside it are kept.
TEST(Settings, ValuesJustPastTheirLimitsTakeTheirDefaults) {
    struct Case {
        const char* name;
        int offset, value;  // the byte of `full` changed
        int timer, turbo;
    } cases[] = {
        {"turbo 251", 15, 251, 99, 0},
        {"timer 100", 13, 100, 0, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        std::string file = full;
        file[static_cast<std::size_t>(c.offset)] = static_cast<char>(c.value);
        pc.writeFile("kelv.dat", file);
        loadSettings();
        EXPECT_EQ(settings.timer, c.timer);
        EXPECT_EQ(settings.turbo, c.turbo);
        EXPECT_EQ(settings.skill, 4);
    }
}

TEST(Settings, AFolderInThePlaceOfTheFileIsNoSettingsFile) {
    TestMachine pc;
    mkdir((pc.dir + "/kelv.dat").c_str(), 0755);
    settings.skill = 2;
    settings.playerNumber = 4;
    loadSettings();
    EXPECT_EQ(settings.skill, 0);
    EXPECT_EQ(settings.playerNumber, 0);
    saveSettings();  // cannot be created: nothing is reported, nothing breaks
    EXPECT_EQ(pc.readFile("kelv.dat"), "");
}

// A save whose writes fail for real (past a file-size limit, or on a full
// disk) leaves the old kelv.dat byte for byte, or none when there was none,
// and nothing beside it; the next start reads the old settings.
TEST(Settings, FailedSaveLeavesTheOldFileAsItWas) {
    const std::string old = full;
    struct Case {
        const char* name;
        WriteFailure failure;
        long room;
        bool oldFile;
        bool saved;
    } cases[] = {
        {"no byte may be written", WriteFailure::fileSizeLimit, 0, true, false},
        {"half the record fits", WriteFailure::fileSizeLimit, 10, true, false},
        {"one byte short", WriteFailure::fileSizeLimit, 19, true, false},
        {"full disk", WriteFailure::fullDisk, 0, true, false},
        {"first run past a file-size limit", WriteFailure::fileSizeLimit, 0, false, false},
        {"first run on a full disk", WriteFailure::fullDisk, 0, false, false},
        {"room enough", WriteFailure::fileSizeLimit, 20, true, true},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("doom2.wad", "IWAD");
        if (c.oldFile) pc.writeFile("kelv.dat", old);
        loadSettings();
        settings.skill = 2;
        settings.sound = 1;
        FailingWritesRun run = runWithFailingWrites(pc, c.failure, c.room, [] {
            bool saved = saveSettings();
            loadSettings();
            return std::string(saved ? "saved" : "not saved") + ", skill " + std::to_string(settings.skill);
        });
        if (!run.ran && c.failure == WriteFailure::fullDisk) {
            std::printf("%s: skipped, %s\n", c.name, run.why.c_str());
            continue;
        }
        ASSERT_TRUE(run.ran) << c.name << ": " << run.why;
        std::map<std::string, std::string> expected = {{"doom2.wad", "IWAD"}};
        std::string skill = "4";
        if (c.saved) {
            std::string changed = old;
            changed[6] = 2;
            changed[19] = 1;
            changed[4] = 0;  // the player number, reset by the load before
            expected["kelv.dat"] = changed;
            skill = "2";
        } else if (c.oldFile) {
            expected["kelv.dat"] = old;
        } else {
            skill = "0";  // no file: the defaults
        }
        EXPECT_EQ(run.report, std::string(c.saved ? "saved" : "not saved") + ", skill " + skill) << c.name;
        EXPECT_EQ(run.files, expected) << c.name;
    }
}

// The new file takes the old one's place as the same kind of file: under
// the name of whatever case it had, with its permissions. A link is
// replaced itself, wherever it leads: a game folder from someone else
// cannot make the program write outside it.
TEST(Settings, SaveReplacesTheFileAsItStood) {
    TestMachine pc;
    pc.writeFile("KELV.DAT", full);
    chmod((pc.dir + "/KELV.DAT").c_str(), 0640);
    loadSettings();
    settings.skill = 1;
    ASSERT_TRUE(saveSettings());
    struct stat info;
    ASSERT_EQ(stat((pc.dir + "/KELV.DAT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(pc.readFile("KELV.DAT")[6], 1);
    EXPECT_EQ(folderFiles(pc.dir).size(), 1u);

    TempDir outside;
    writeFile(outside.path / "shared.dat", full);
    TestMachine linked;
    ASSERT_EQ(symlink((outside.path / "shared.dat").c_str(), (linked.dir + "/kelv.dat").c_str()), 0);
    loadSettings();
    settings.skill = 2;
    ASSERT_TRUE(saveSettings());
    ASSERT_EQ(lstat((linked.dir + "/kelv.dat").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(linked.readFile("kelv.dat")[6], 2);
    EXPECT_EQ(readFile(outside.path / "shared.dat"), full);
}
