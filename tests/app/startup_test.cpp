#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/palette.h"
#include "app/selections.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/dac.h"
#include "platform/heap.h"
#include "tests/support/machine.h"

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

TEST(Startup, FadeThenMenuPalette) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("key ESC\nkey ENTER\n");
    pc.run();
    ASSERT_GE(dac.log.size(), 63u * 16 + 16);
    for (size_t i = 0; i < 63 * 16; ++i) {
        const auto& w = dac.log[i];
        EXPECT_EQ(w.reg, dacRegisterOfColour(i % 16)) << i;
    }
    for (size_t i = 62 * 16; i < 63 * 16; ++i) {
        const auto& w = dac.log[i];
        EXPECT_EQ(w.red + w.green + w.blue, 0) << i;
    }
    for (int c = 0; c < 16; ++c) {
        const auto& w = dac.log[63 * 16 + c];
        EXPECT_EQ(w.reg, dacRegisterOfColour(c));
        EXPECT_EQ(w.red, menuPalette[c].red);
        EXPECT_EQ(w.green, menuPalette[c].green);
        EXPECT_EQ(w.blue, menuPalette[c].blue);
    }
}

TEST(Startup, NoRoomForTheFadeSkipsIt) {
    TestMachine pc;
    pc.gameFolder();
    heapFailSize(16 * sizeof(PaletteEntry));
    pc.script("key ESC\nkey ENTER\n");
    pc.run();
    ASSERT_GE(dac.log.size(), 16u);
    // The first writes are already the menu palette.
    EXPECT_EQ(dac.log[1].blue, menuPalette[1].blue);
    EXPECT_EQ(dac.log.size(), 32u);  // menu palette, then the colours given back
}
