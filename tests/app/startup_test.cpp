#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/dac.h"
#include "platform/heap.h"
#include "platform/standins.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/support/machine.h"
#include "ui/palette.h"

static const std::string usage =
    "\nUsage:\n"
    "KELV [-sername]\n\n"
    "Where [-sername] is the name of the SERSETUP / IPX program you\n"
    "will be using in two player modes.  Also note that the file\n"
    "specified with [-sername] MUST be in the current directory!\n\n"
    "[-sername] defaults to SERSETUP.EXE\n";

static const std::string startLines =
    "Initializing Morvane II...\n"
    "Checking out DOOM2.EXE... [ok!]\n"
    "Checking out SERSETUP.EXE... [ok!]\n"
    "Checking out DOOM2.WAD... [ok!]\n"
    "Checking out DSG's... [ok!]\n"
    "Checking out PWAD's... [ok!]\n"
    "\nMorvane II v1.0 BETA\n";

TEST(Startup, BadFirstArgumentWritesUsageAndTouchesNothing) {
    for (const char* argument : {"/x", "x", "?"}) {
        TestMachine pc;
        pc.gameFolder();
        pc.fillScreenWithPattern();
        console.drawn = false;
        ScreenShot before = takeScreenShot();
        ProgramRun run = pc.run({argument, "-ignored"});
        // Only the usage text came onto the screen, as TTY output: every
        // cell keeps its colours.
        for (int r = 0; r < screenRows; ++r)
            for (int c = 0; c < screenColumns; ++c) EXPECT_EQ(console.cells[r][c][1], before.cells[r][c][1]);
        EXPECT_EQ(run.exitCode, 1) << argument;
        EXPECT_EQ(pc.scripted.stdoutText, usage) << argument;
        EXPECT_TRUE(dac.log.empty());
        EXPECT_FALSE(console.drawn);
        EXPECT_FALSE(pc.fileExists("kelv.dat"));
    }
}

TEST(Startup, DriverNameFromTheCommandLine) {
    struct Case {
        const char* argument;
        const char* checked;
        bool present;
    } cases[] = {
        {"-IPXSETUP.EXE", "IPXSETUP.EXE", true},
        {"-ipxsetup.exe", "ipxsetup.exe", true},
        {"-ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL", true},
        {"-", "", false},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.gameFolder();
        if (c.present) pc.writeFile(c.checked, "MZ");
        pc.script("key ESC\nkey ENTER\n");
        ProgramRun run = pc.run({c.argument});
        std::string line = std::string("Checking out ") + c.checked + "..." + (c.present ? " [ok!]\n" : " [failed!]\n");
        EXPECT_NE(pc.scripted.stdoutText.find(line), std::string::npos) << c.argument << pc.scripted.stdoutText;
        EXPECT_EQ(std::string(netDriverName), c.checked);
        EXPECT_EQ(run.exitCode, c.present ? 0 : 1) << c.argument;
    }
}

TEST(Startup, MissingGameFileFailsItsLineAndStops) {
    struct Case {
        const char* missing;
        std::string output;
    } cases[] = {
        {"doom2.exe", "Initializing Morvane II...\nChecking out DOOM2.EXE... [failed!]\n"},
        {"SERSETUP.EXE",
         "Initializing Morvane II...\nChecking out DOOM2.EXE... [ok!]\nChecking out SERSETUP.EXE... [failed!]\n"},
        {"doom2.wad",
         "Initializing Morvane II...\nChecking out DOOM2.EXE... [ok!]\nChecking out SERSETUP.EXE... [ok!]\n"
         "Checking out DOOM2.WAD... [failed!]\n"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.gameFolder();
        pc.removeFile(c.missing);
        ProgramRun run = pc.run();
        EXPECT_EQ(run.exitCode, 1) << c.missing;
        EXPECT_EQ(pc.scripted.stdoutText, c.output);
        EXPECT_TRUE(dac.log.empty());
        EXPECT_FALSE(console.drawn);
        // The lines stay on the screen: nothing was restored.
        EXPECT_EQ(screenRow(1).substr(0, 26), "Initializing Morvane II...");
    }
}

// With a native engine the folder needs neither the DOS game nor its
// driver, nor an IWAD when the engine has one; a real file always counts.
TEST(Startup, NativeEngineStandsInForTheDosFiles) {
    const std::string noIwad =
        "No IWAD for the engine: no doom2.wad here, nor doom2.wad or freedoom2.wad in "
        "/usr/share/games/doom (apt-get install freedoom).";
    const std::string noEngine =
        "Nothing to play on: apt-get install chocolate-doom freedoom, or put DOOM2.EXE in "
        "this folder and apt-get install dosbox.";
    struct Case {
        const char* name;
        GameStandIns standIns;
        std::vector<const char*> files;  // the folder's
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;  // after "Initializing Morvane II...\n"
        // clang-format off
    } cases[] = {
        {"EmptyFolder", {true, true, "", ""}, {}, {}, 0, startLines.substr(27)},
        {"OtherDriver", {true, true, "", ""}, {}, {"-IPXSETUP.EXE"}, 0,
         "Checking out DOOM2.EXE... [ok!]\nChecking out IPXSETUP.EXE... [ok!]\nChecking out DOOM2.WAD... [ok!]\n"},
        {"NoDriverName", {true, true, "", ""}, {}, {"-"}, 1,
         "Checking out DOOM2.EXE... [ok!]\nChecking out ... [failed!]\n"},
        {"NoIwad", {true, false, noIwad, ""}, {}, {}, 1,
         "Checking out DOOM2.EXE... [ok!]\nChecking out SERSETUP.EXE... [ok!]\nChecking out DOOM2.WAD... "
         "[failed!]\n" + noIwad + "\n"},
        {"RealIwadWins", {true, false, noIwad, ""}, {"Doom2.Wad"}, {}, 0, startLines.substr(27)},
        {"NothingToPlayOn", {false, false, "", noEngine}, {"doom2.exe", "SERSETUP.EXE", "doom2.wad"}, {}, 1,
         "Checking out DOOM2.EXE... [failed!]\n" + noEngine + "\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TestMachine pc;
        for (const char* file : c.files) pc.writeFile(file, "x");
        setGameStandIns(c.standIns);
        pc.script("key ESC\nkey ENTER\n");
        ProgramRun run = pc.run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(pc.scripted.stdoutText.substr(0, 27 + c.output.size()), "Initializing Morvane II...\n" + c.output)
            << c.name;
    }
}

// A setting that is wrong ends the start before anything else, with its
// line, and the screen is not taken over.
TEST(Startup, SettingsProblemEndsTheStart) {
    TestMachine pc;
    pc.gameFolder();
    settingsProblem = "/home/me/.config/morvane2/morvane2.conf:2: there is no setting \"prot\"";
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(pc.scripted.stdoutText,
              "kelv: /home/me/.config/morvane2/morvane2.conf:2: there is no setting \"prot\"\n");
    EXPECT_TRUE(dac.log.empty());
    EXPECT_FALSE(console.drawn);
    EXPECT_FALSE(pc.fileExists("kelv.dat"));
}

TEST(Startup, StartLinesAndFirstRunSettingsFile) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("key ESC\nkey ENTER\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(pc.scripted.stdoutText, startLines);
    EXPECT_EQ(pc.readFile("kelv.dat"), std::string("\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\1\1", 20));
}

TEST(Startup, NormalEndPutsBackScreenColoursAndCursor) {
    TestMachine pc;
    pc.gameFolder();
    pc.fillScreenWithPattern();
    // A user palette that differs from the power-on one.
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) dac.registers[dacRegisterOfColour(c)][k] = static_cast<uint8_t>((c * 3 + k) % 64);
    uint8_t dacBefore[256][3];
    std::memcpy(dacBefore, dac.registers, sizeof dacBefore);
    console.cursorRow = 17;
    console.cursorColumn = 33;
    ScreenShot before = takeScreenShot();
    pc.script("key ESC\ncheckpoint exit-screen\nkey F5\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareCells(console.cells, before.cells), "");
    EXPECT_EQ(std::memcmp(dacBefore, dac.registers, sizeof dacBefore), 0);
    EXPECT_EQ(console.cursorRow, 17);
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.cursorShape, CursorShape::normal);
    for (const auto& write : dac.log) EXPECT_TRUE(write.reg < 8 || (write.reg >= 56 && write.reg < 64)) << write.reg;
}

TEST(Startup, ExitScreenLinesAreCentredInColourTen) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("key q\ncheckpoint exit-screen\nkey ENTER\n");
    pc.run();
    const ScreenCheckpoint* shot = pc.scripted.checkpoint("exit-screen");
    ASSERT_NE(shot, nullptr);
    struct Line {
        int row;
        std::string text;
    } lines[] = {
        {1, "Morvane 2"},
        {2, "Another quality [Amber Radish] product"},
        {7, "Visit your local grocer to purchace other [Amber Radish] goods!"},
        {8, "and remember- tell 'em Wheat Puffs sent you!"},
        {20, "(key for DOS)"},
    };
    for (const auto& line : lines) {
        int column = 40 - static_cast<int>(line.text.size()) / 2;
        std::string row = screenRowText(shot->cells, line.row);
        EXPECT_EQ(row, std::string(column - 1, ' ') + line.text + std::string(80 - column + 1 - line.text.size(), ' '));
        EXPECT_EQ(shot->cells[line.row - 1][column - 1][1], 0x0A);
    }
    EXPECT_EQ(shot->cells[12][40][1], 0x0A);  // the cleared screen is 10 on 0 as well
}

// The menu's colours, red, green and blue of text colours 0 to 15.
// clang-format off
static const int menuColours[16][3] = {
    {0, 0, 0},   {0, 0, 20},  {0, 50, 0},  {50, 50, 0}, {50, 0, 0},  {50, 0, 50}, {63, 63, 0}, {40, 40, 40},
    {30, 30, 30}, {0, 0, 63}, {53, 43, 0}, {0, 63, 63}, {63, 0, 0}, {63, 0, 63}, {63, 63, 0}, {63, 63, 63},
};
// clang-format on

// "" when the 16 DAC writes from `first` set text colours 0 to 15 to the
// menu's colours, else the first that does not.
static std::string menuPaletteWrittenFrom(size_t first) {
    if (dac.log.size() < first + 16) return "fewer than 16 writes";
    for (int c = 0; c < 16; ++c) {
        const DacWrite& w = dac.log[first + c];
        if (w.reg != dacRegisterOfColour(c) || w.red != menuColours[c][0] || w.green != menuColours[c][1] ||
            w.blue != menuColours[c][2])
            return "colour " + std::to_string(c) + ": register " + std::to_string(w.reg) + " set to " +
                   std::to_string(w.red) + " " + std::to_string(w.green) + " " + std::to_string(w.blue);
    }
    return "";
}

// The fade lowers every intensity by one a step, from the colours on the
// screen (the power-on ones here), over 63 steps; then the menu palette.
TEST(Startup, FadeThenMenuPalette) {
    TestMachine pc;
    pc.gameFolder();
    uint8_t start[16][3];
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) start[c][k] = dac.registers[dacRegisterOfColour(c)][k];
    pc.script("key ESC\nkey ENTER\n");
    pc.run();
    ASSERT_GE(dac.log.size(), 63u * 16 + 16);
    for (size_t i = 0; i < 63 * 16; ++i) {
        const auto& w = dac.log[i];
        int c = static_cast<int>(i % 16);
        int step = static_cast<int>(i / 16) + 1;
        EXPECT_EQ(w.reg, dacRegisterOfColour(c)) << i;
        EXPECT_EQ(w.red, std::max(start[c][0] - step, 0)) << "step " << step << ", colour " << c;
        EXPECT_EQ(w.green, std::max(start[c][1] - step, 0)) << "step " << step << ", colour " << c;
        EXPECT_EQ(w.blue, std::max(start[c][2] - step, 0)) << "step " << step << ", colour " << c;
    }
    EXPECT_EQ(menuPaletteWrittenFrom(63 * 16), "");
}

TEST(Startup, NoRoomForTheFadeSkipsIt) {
    TestMachine pc;
    pc.gameFolder();
    heapFailSize(16 * sizeof(PaletteEntry));
    pc.script("key ESC\nkey ENTER\n");
    pc.run();
    // The first writes are already the menu palette, then the colours are
    // given back.
    EXPECT_EQ(menuPaletteWrittenFrom(0), "");
    EXPECT_EQ(dac.log.size(), 32u);
}

// Only a key ends the program at the exit screen; the mouse is not read.
TEST(Startup, ExitScreenWaitsForAKeyNotAClick) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("key ESC\nclick 40 12\nclick 40 12 right\nclick 40 12 middle\ncheckpoint clicked\nkey x\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    const ScreenCheckpoint* clicked = pc.scripted.checkpoint("clicked");
    ASSERT_NE(clicked, nullptr) << "a click closed the exit screen";
    EXPECT_EQ(checkpointText(clicked, 36, 1, 9), "Morvane 2");
    EXPECT_EQ(pc.scripted.nextStep, pc.scripted.steps.size());
}

// Closing the machine's screen ends the program where it waits, whatever is
// open: the settings are saved as at the normal end, and every heap block a
// dialog or a line editor held goes back.
TEST(Startup, ClosedWhileADialogIsOpenSavesAndHoldsNoMemory) {
    struct Case {
        const char* name;
        const char* keys;  // what is open when the screen is closed
        // clang-format off
    } cases[] = {
        {"menu", "F9"},
        {"wadDialog", "F9 F4"},
        {"phoneDialog", "F9 F5"},
        {"levelChooser", "F9 W"},
        {"turboEditor", "F9 F7 1"},
        {"exitScreen", "F9 ESC"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TestMachine pc;
        pc.gameFolder();
        pc.writeFile("modem.num", "~Shop~\r\n555-0199\r\n\r\n");
        pc.writeFile("extra.wad", std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
        pc.script(std::string("key ") + c.keys + "\nclose\n");
        ProgramRun run = pc.run();
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(heapBlocksInUse(), 0) << c.name;
        // Music off reached the file.
        EXPECT_EQ(pc.readFile("kelv.dat"), std::string("\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\1", 20)) << c.name;
    }
}
