// The launch: saving, the batch file, running the game and coming back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "launch/launch.h"
#include "menu/commands.h"
#include "menu/layout.h"
#include "platform/dac.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/scripted/script.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/support/failingwrites.h"
#include "tests/support/machine.h"
#include "ui/mouse.h"
#include "ui/palette.h"

static const char* const interpreter = "C:\\COMMAND.COM";
static const std::string prompt = "\nESC for DOS, any other key to return to Morvane...";

// A user palette unlike the power-on one, so that giving it back shows.
static void userColours() {
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            dac.registers[dacRegisterOfColour(c)][k] = static_cast<uint8_t>((c * 5 + k * 11) % 64);
}

// The machine as start-up leaves it for the menu: the user's screen and
// colours kept, the exit handler in place, the menu palette set, the menu
// drawn and the pointer shown in the top-left cell.
static void menuIsUp(TestMachine& pc) {
    pc.gameFolder();
    pc.fillScreenWithPattern();
    userColours();
    std::strcpy(netDriverName, "SERSETUP.EXE");
    readPalette(savedPalette);
    savedCursorRow = 12;
    consoleSaveRect(1, 1, 80, 25, savedScreen);
    loadSettings();
    addExitHook(restoreOnExit);
    consoleClear();
    setMenuPalette();
    drawMainMenu();
    mouseReset();
    mouseMoveTo(1, 1);
    mouseShow();
    environmentSet("COMSPEC", interpreter);
    pc.scripted.snapshotNames.push_back("kelv.dat");
}

// The DAC writes since `from`, as text colours: the colours given back
// before the game and the menu palette after it.
static void expectColoursGivenBackThenMenuPalette(size_t from) {
    ASSERT_EQ(dac.log.size(), from + 32);
    for (int c = 0; c < 16; ++c) {
        const DacWrite& before = dac.log[from + c];
        const DacWrite& after = dac.log[from + 16 + c];
        EXPECT_EQ(before.reg, dacRegisterOfColour(c));
        EXPECT_EQ(before.red, savedPalette[c].red);
        EXPECT_EQ(before.blue, savedPalette[c].blue);
        EXPECT_EQ(after.reg, dacRegisterOfColour(c));
        EXPECT_EQ(after.red, menuPalette[c].red);
        EXPECT_EQ(after.green, menuPalette[c].green);
        EXPECT_EQ(after.blue, menuPalette[c].blue);
    }
}

// The menu as drawMainMenu paints it on a cleared screen, for comparing.
static ScreenShot freshMenu() {
    ScreenShot now = takeScreenShot();
    consoleSetForeground(7);
    consoleSetBackground(0);
    consoleClear();
    drawMainMenu();
    ScreenShot menu = takeScreenShot();
    std::memcpy(console.cells, now.cells, sizeof now.cells);
    return menu;
}

static void expectBackAtTheMenu(TestMachine& pc) {
    EXPECT_EQ(mouse.hideCounter, 0);
    EXPECT_EQ(mouse.x, 1);
    EXPECT_EQ(mouse.y, 1);
    ScreenShot menu = freshMenu();
    EXPECT_EQ(compareCells(console.cells, menu.cells), "");
    // Nothing of the key read at the prompt is left for the menu.
    EXPECT_TRUE(input.queue.empty());
    EXPECT_EQ(input.pushedBack, -1);
    EXPECT_EQ(input.pendingScan, -1);
    EXPECT_EQ(pc.scripted.nextStep, pc.scripted.steps.size());
}

TEST(Launch, TwoPlayerKeyInSinglePlayerModeDoesNothing) {
    TestMachine pc;
    menuIsUp(pc);
    pc.removeFile("kelv.dat");
    pc.script("key SPACE\n");
    ScreenShot before = takeScreenShot();
    size_t dacWrites = dac.log.size();
    size_t speakerChanges = pc.scripted.speakerChanges.size();
    ProgramRun run = pc.call([] { launchFromMenu(GameLaunch::twoPlayer); });
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_EQ(compareCells(console.cells, before.cells), "");
    EXPECT_EQ(dac.log.size(), dacWrites);
    EXPECT_EQ(pc.scripted.speakerChanges.size(), speakerChanges);
    EXPECT_EQ(pc.scripted.stdoutText, "");
    EXPECT_TRUE(pc.scripted.children.empty());
    for (const char* name : {"kelv.dat", "kelv.drf", "~kelv~.bat"}) EXPECT_FALSE(pc.fileExists(name)) << name;
    EXPECT_EQ(mouse.hideCounter, 0);
    EXPECT_EQ(pc.scripted.nextStep, 0u);  // no key read
}

struct LaunchCase {
    const char* name;
    int kind;
    void (*setUp)();
    const char* userParameters;  // kelv.prm, null for none
    std::string command;         // what the interpreter is given after /C
    std::string batchFile;
    std::string responseFile;
    std::string output;
};

// clang-format off
static const LaunchCase launchCases[] = {
    {"OnePlayer", 1, [] {}, nullptr, "~kelv~.bat", "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n", "-WARP 1\r\n-SKILL 1\r\n",
     "Saving configuration...\nBuilding response file...\n"},
    {"OnePlayerInTwoPlayerModeRunsTheGame", 1, [] { settings.twoPlayer = 1; }, nullptr, "~kelv~.bat",
     "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n", "-WARP 1\r\n-SKILL 1\r\n",
     "Saving configuration...\nBuilding response file...\n"},
    {"TwoPlayerRunsTheDriver", 2, [] { settings.twoPlayer = 1; }, nullptr, "~kelv~.bat",
     "@echo off\r\nSERSETUP.EXE @kelv.drf < NUL\r\n", "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n",
     "Saving configuration...\nBuilding response file...\n"},
    {"DriverNameWithShellCharactersWrittenLiterally", 2,
     [] {
         settings.twoPlayer = 1;
         std::strcpy(netDriverName, "A&B;C.EXE");
     },
     nullptr, "~kelv~.bat", "@echo off\r\nA&B;C.EXE @kelv.drf < NUL\r\n", "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n",
     "Saving configuration...\nBuilding response file...\n"},
    {"UserParameters", 1, [] {}, "-DEVPARM\r\n", "~kelv~.bat", "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n",
     "-WARP 1\r\n-SKILL 1\r\n-DEVPARM\r\n", "Saving configuration...\nBuilding response file...\n(adding kelv.prm...)\n"},
    {"RunAlone", 3, [] {}, nullptr, "doom2.exe", "", "", "Saving configuration...\n"},
};
// clang-format on

TEST(Launch, SavesWritesRunsAndComesBack) {
    for (const LaunchCase& c : launchCases) {
        TestMachine pc;
        menuIsUp(pc);
        c.setUp();
        if (c.userParameters) pc.writeFile("kelv.prm", c.userParameters);
        pc.script("key SPACE\n");
        size_t dacWrites = dac.log.size();
        std::string netDriver = netDriverName;
        ProgramRun run = pc.call([&] { launchFromMenu(static_cast<GameLaunch>(c.kind)); });
        EXPECT_EQ(run.exitCode, -1) << c.name;
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(pc.scripted.stdoutText, c.output + prompt) << c.name;
        ASSERT_EQ(pc.scripted.children.size(), 1u) << c.name;
        const ChildRun& child = pc.scripted.children[0];
        EXPECT_EQ(child.argv, (std::vector<std::string>{interpreter, "/C", c.command})) << c.name;
        EXPECT_EQ(child.directory, pc.dir) << c.name;
        // The settings were saved before the game started.
        ASSERT_TRUE(child.files.count("kelv.dat")) << c.name;
        EXPECT_EQ(child.files.at("kelv.dat").size(), 20u) << c.name;
        if (c.kind == 3) {
            EXPECT_FALSE(child.files.count("~kelv~.bat")) << c.name;
            EXPECT_FALSE(child.files.count("kelv.drf")) << c.name;
            EXPECT_EQ(pc.scripted.clock, 0) << c.name;
        } else {
            EXPECT_EQ(child.files.count("~kelv~.bat") ? child.files.at("~kelv~.bat") : "?", c.batchFile) << c.name;
            EXPECT_EQ(child.files.count("kelv.drf") ? child.files.at("kelv.drf") : "?", c.responseFile) << c.name;
            EXPECT_EQ(pc.scripted.clock, 200) << c.name;  // the pause before the run
            EXPECT_EQ(pc.readFile("kelv.drf"), c.responseFile) << c.name;
        }
        EXPECT_FALSE(pc.fileExists("~kelv~.bat")) << c.name;
        EXPECT_EQ(std::string(netDriverName), netDriver) << c.name;
        expectColoursGivenBackThenMenuPalette(dacWrites);
        expectBackAtTheMenu(pc);
    }
}

// The scripted machine noting the virtual clock as each child starts.
struct ClockAtEachChild : ScriptedBackend {
    std::vector<int64_t> startedAt;
    int runChild(const std::vector<std::string>& argv, const std::string& directory) override {
        startedAt.push_back(clock);
        return ScriptedBackend::runChild(argv, directory);
    }
};

// The disk and the screen get their 200 ms before the game starts, not
// after it; the game run alone gets none.
TEST(Launch, PausesBeforeTheGameStarts) {
    for (int kind : {1, 2, 3}) {
        TestMachine pc;
        menuIsUp(pc);
        settings.twoPlayer = 1;
        ClockAtEachChild timed;
        timed.steps = parseScript("key SPACE\n").steps;
        backend = &timed;
        pc.call([kind] { launchFromMenu(static_cast<GameLaunch>(kind)); });
        backend = &pc.scripted;
        EXPECT_EQ(timed.startedAt, std::vector<int64_t>{kind == 3 ? 0 : 200}) << kind;
        EXPECT_EQ(timed.clock, kind == 3 ? 0 : 200) << kind;
    }
}

TEST(Launch, RunAloneLeavesOldFilesAsTheyWere) {
    TestMachine pc;
    menuIsUp(pc);
    pc.writeFile("kelv.drf", "-WARP 9\r\n");
    pc.writeFile("~kelv~.bat", "@echo off\r\nold\r\n");
    pc.script("key SPACE\n");
    pc.call([] { launchFromMenu(GameLaunch::gameAlone); });
    ASSERT_EQ(pc.scripted.children.size(), 1u);
    EXPECT_EQ(pc.scripted.children[0].argv.back(), "doom2.exe");
    EXPECT_EQ(pc.readFile("kelv.drf"), "-WARP 9\r\n");
    EXPECT_EQ(pc.readFile("~kelv~.bat"), "@echo off\r\nold\r\n");
}

TEST(Launch, AnyKeyButEscapeComesBackWithNothingLeftForTheMenu) {
    // SCAN:27 is Alt+] (0 then 27): its scan code is no ESC.
    for (const char* key : {"SPACE", "ENTER", "a", "F1", "UP", "ALT+1", "DEL", "SCAN:27"}) {
        TestMachine pc;
        menuIsUp(pc);
        pc.script(std::string("key ") + key + "\n");
        ProgramRun run = pc.call([] { launchFromMenu(GameLaunch::onePlayer); });
        EXPECT_EQ(run.exitCode, -1) << key;
        EXPECT_FALSE(run.scriptRanOut) << key;
        expectBackAtTheMenu(pc);
        // The next key the menu reads is the one typed after the prompt.
        pc.script("key X\n");
        EXPECT_EQ(keyRead(), 'X') << key;
    }
}

TEST(Launch, EscapeLeavesToDosWithTheUsersScreenAndColours) {
    TestMachine pc;
    uint8_t userDac[256][3];
    menuIsUp(pc);
    userColours();
    std::memcpy(userDac, dac.registers, sizeof userDac);
    setMenuPalette();
    settings.warpLevel = 33;
    settings.timer = 6;
    pc.script("key ESC\n");
    ProgramRun run = pc.call([] { launchFromMenu(GameLaunch::onePlayer); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(pc.scripted.exitCode, 0);
    EXPECT_EQ(compareCells(console.cells, reinterpret_cast<const uint8_t(*)[screenColumns][2]>(savedScreen)), "");
    EXPECT_EQ(std::memcmp(userDac, dac.registers, sizeof userDac), 0);
    EXPECT_EQ(console.cursorRow, 12);
    EXPECT_EQ(console.cursorShape, CursorShape::normal);
    // The settings file holds the random mode and the user's time limit,
    // not what was drawn for the game: nothing is saved on the way out.
    std::string saved = pc.readFile("kelv.dat");
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_EQ(saved[9], 33);
    EXPECT_EQ(saved[13], 6);
}

// The settings come back as saved before the game, or, when kelv.dat could
// not be written (a folder of that name is in the way), as the menu held
// them then: either way the random mode and the user's time limit, not the
// level and limit drawn for the game.
TEST(Launch, ComingBackUndoesTheDrawAndKeepsTheRunsChoices) {
    for (bool settingsFileBlocked : {false, true}) {
        SCOPED_TRACE(settingsFileBlocked ? "kelv.dat cannot be written" : "kelv.dat saved");
        TestMachine pc;
        menuIsUp(pc);
        if (settingsFileBlocked) mkdir((pc.dir + "/kelv.dat").c_str(), 0755);
        settings.twoPlayer = 1;
        settings.gameType = 1;
        settings.modemMode = 1;
        settings.warpLevel = 33;
        settings.timer = 7;
        settings.playerNumber = 2;
        loadSlot = 3;
        std::strcpy(wadList[0].name, "ONE.WAD");
        std::strcpy(wadList[1].name, "TWO.WAD");
        wadList[1].tagged = 1;
        wadCount = 2;
        taggedCount = 1;
        std::strcpy(dialNumber, "555-0100");
        // At 1000 seconds the draw gives MAP28 and a time limit of 2.
        pc.scripted.startSecondsOfDay = 1000;
        pc.script("key F10\n");
        pc.call([] { launchFromMenu(GameLaunch::twoPlayer); });

        // The game runs all the same; the line says its settings are lost.
        ASSERT_EQ(pc.scripted.children.size(), 1u);
        const std::string lines = std::string("Saving configuration...\n") +
                                  (settingsFileBlocked ? "Can't write kelv.dat!\n" : "") +
                                  "Building response file...\n";
        EXPECT_EQ(pc.scripted.stdoutText.rfind(lines, 0), 0u) << pc.scripted.stdoutText;
        EXPECT_EQ(pc.scripted.children[0].files["kelv.drf"],
                  "-LOADGAME 2\r\n-WARP 28\r\n-SKILL 1\r\n-FILE TWO.WAD \r\n-DEATHMATCH\r\n-TIMER 2\r\n-COM1\r\n"
                  "-DIAL 555-0100\r\n-PLAYER2\r\n");

        EXPECT_EQ(settings.warpLevel, 33);
        EXPECT_EQ(settings.timer, 7);
        EXPECT_EQ(settings.playerNumber, 0);
        EXPECT_EQ(settings.twoPlayer, 1);
        EXPECT_EQ(loadSlot, 3);
        EXPECT_EQ(wadCount, 2);
        EXPECT_EQ(taggedCount, 1);
        EXPECT_EQ(wadList[1].tagged, 1);
        EXPECT_STREQ(dialNumber, "555-0100");
        expectBackAtTheMenu(pc);
    }
}

// kelv.drf or ~kelv~.bat cannot be made (a folder of that name is in the
// way): the user is told which, nothing runs, and the prompt offers the
// same two ways on.
TEST(Launch, FileThatCannotBeWrittenIsNamedAndNothingRuns) {
    struct Case {
        const char* blocked;
        const char* key;
        std::string output;
    } cases[] = {
        {"kelv.drf", "SPACE", "Saving configuration...\nBuilding response file...\nCan't write kelv.drf!\n"},
        {"~kelv~.bat", "SPACE", "Saving configuration...\nBuilding response file...\nCan't write ~kelv~.bat!\n"},
        {"kelv.drf", "ESC", "Saving configuration...\nBuilding response file...\nCan't write kelv.drf!\n"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        menuIsUp(pc);
        mkdir((pc.dir + "/" + c.blocked).c_str(), 0755);
        pc.script(std::string("key ") + c.key + "\n");
        size_t dacWrites = dac.log.size();
        ProgramRun run = pc.call([] { launchFromMenu(GameLaunch::onePlayer); });
        EXPECT_EQ(pc.scripted.stdoutText, c.output + prompt) << c.blocked;
        EXPECT_TRUE(pc.scripted.children.empty()) << c.blocked;
        EXPECT_EQ(pc.readFile("kelv.dat").size(), 20u) << c.blocked;
        if (std::string(c.key) == "ESC") {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(compareCells(console.cells, reinterpret_cast<const uint8_t(*)[screenColumns][2]>(savedScreen)),
                      "");
        } else {
            EXPECT_EQ(run.exitCode, -1) << c.blocked;
            EXPECT_EQ(pc.scripted.clock, 0) << c.blocked;  // no pause: nothing to run
            expectColoursGivenBackThenMenuPalette(dacWrites);
            expectBackAtTheMenu(pc);
        }
        struct stat info;
        EXPECT_EQ(stat((pc.dir + "/" + c.blocked).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.blocked;
    }
}

// Writes that fail for real, past a file-size limit or on a full disk: the
// file that could not be written whole is named, nothing runs, nothing cut
// short stays behind, and the menu comes back with the user's choices even
// when they could not be saved.
TEST(Launch, FailedWritesAreNamedAndNothingRuns) {
    const std::string oldSettings("\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\1\1", 20);
    const std::string longParameters = "-CONFIG MY.CFG\r\n-DEVPARM\r\n";
    struct Case {
        const char* name;
        WriteFailure failure;
        long room;
        bool withParameters;
        std::string output;
        bool saved;
        std::string responseFile;  // "" for none
        // clang-format off
    } cases[] = {
        {"full disk", WriteFailure::fullDisk, 0, false,
         "Saving configuration...\nCan't write kelv.dat!\nBuilding response file...\nCan't write kelv.drf!\n", false,
         ""},
        {"full disk with kelv.prm", WriteFailure::fullDisk, 0, true,
         "Saving configuration...\nCan't write kelv.dat!\nBuilding response file...\n(adding kelv.prm...)\n"
         "Can't write kelv.drf!\n",
         false, ""},
        // kelv.dat (20 bytes) does not fit, the response file (19) does.
        {"settings file too long", WriteFailure::fileSizeLimit, 19, false,
         "Saving configuration...\nCan't write kelv.dat!\nBuilding response file...\nCan't write ~kelv~.bat!\n", false,
         "-WARP 1\r\n-SKILL 4\r\n"},
        // kelv.dat (20 bytes) fits, the response file with kelv.prm does not.
        {"response file too long", WriteFailure::fileSizeLimit, 20, true,
         "Saving configuration...\nBuilding response file...\n(adding kelv.prm...)\nCan't write kelv.drf!\n", true, ""},
        // The response file (20 bytes) fits, the batch file (37) does not.
        {"batch file too long", WriteFailure::fileSizeLimit, 30, false,
         "Saving configuration...\nBuilding response file...\nCan't write ~kelv~.bat!\n", true,
         "-WARP 1\r\n-SKILL 4\r\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        menuIsUp(pc);
        pc.writeFile("kelv.dat", oldSettings);
        if (c.withParameters) pc.writeFile("kelv.prm", longParameters);
        settings.skill = 3;
        pc.script("key SPACE\n");
        FailingWritesRun run = runWithFailingWrites(pc, c.failure, c.room, [&pc] {
            ProgramRun launch = pc.call([] { launchFromMenu(GameLaunch::onePlayer); });
            return std::to_string(launch.exitCode) + "|" + pc.scripted.stdoutText + "|" +
                   std::to_string(pc.scripted.children.size()) + " run|skill " + std::to_string(settings.skill);
        });
        if (!run.ran && c.failure == WriteFailure::fullDisk) {
            std::printf("%s: skipped, %s\n", c.name, run.why.c_str());
            continue;
        }
        ASSERT_TRUE(run.ran) << c.name << ": " << run.why;
        EXPECT_EQ(run.report, "-1|" + c.output + prompt + "|0 run|skill 3") << c.name;
        std::string savedSettings = oldSettings;
        savedSettings[6] = 3;
        EXPECT_EQ(run.files["kelv.dat"], c.saved ? savedSettings : oldSettings) << c.name;
        EXPECT_EQ(run.files.count("kelv.drf") ? run.files["kelv.drf"] : "", c.responseFile) << c.name;
        std::string left;
        for (const auto& [name, bytes] : run.files)
            if (name != "kelv.dat" && name != "kelv.drf" && name != "kelv.prm" && name != "doom2.exe" &&
                name != "doom2.wad" && name != "SERSETUP.EXE")
                left += name + " ";
        EXPECT_EQ(left, "") << c.name << ": nothing else stays behind";
    }
}
