#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/gamefiles.h"
#include "app/startup.h"
#include "records/selections.h"
#include "tests/support/machine.h"

TEST(SavedGameTitles, ReadFromTheFirstTwentyFourBytes) {
    TestMachine pc;
    pc.gameFolder();
    std::strcpy(netDriverName, "SERSETUP.EXE");
    pc.writeFile("doomsav3.dsg", std::string("Base camp\0junk", 14) + std::string(100, 'x'));
    pc.writeFile("DOOMSAV0.DSG", std::string(30, 'T'));  // no zero byte in 24
    pc.writeFile("doomsav5.dsg", "Short");
    // CR, LF and Ctrl-Z are bytes like any other in a saved game.
    pc.writeFile("doomsav1.dsg", std::string("MAP27 \x1A\r\n end\0\0", 15) + std::string(20, '\x1A'));
    pc.call([] { checkGameFiles(); });
    EXPECT_STREQ(saveSlotTitles[0], "[none]");
    EXPECT_EQ(std::string(saveSlotTitles[1]), std::string(24, 'T'));
    EXPECT_STREQ(saveSlotTitles[2], "MAP27 \x1A\r\n end");
    EXPECT_STREQ(saveSlotTitles[3], "[empty slot]");
    EXPECT_STREQ(saveSlotTitles[4], "Base camp");
    EXPECT_STREQ(saveSlotTitles[6], "Short");
    for (int row = 0; row < 7; ++row) EXPECT_EQ(saveSlotTitles[row][24], 0);
}

TEST(SavedGameTitles, NoSavedGamesIsNoFailure) {
    TestMachine pc;
    pc.gameFolder();
    std::strcpy(netDriverName, "SERSETUP.EXE");
    ProgramRun run = pc.call([] { checkGameFiles(); });
    EXPECT_EQ(run.exitCode, -1);
    for (int row = 1; row <= 6; ++row) EXPECT_STREQ(saveSlotTitles[row], "[empty slot]");
    EXPECT_NE(pc.scripted.stdoutText.find("Checking out DSG's... [ok!]\nChecking out PWAD's... [ok!]\n"),
              std::string::npos);
}

// A name with a control character is no DOS file name, even when a host
// file has it: the driver check fails as for a missing driver, before any
// batch file could get a line of its own from it.
TEST(DriverCheck, NameWithAControlCharacterFails) {
    for (const char* name : {"x\ny.exe", "A\rB.EXE", "TAB\t.EXE", "\x1b[2J.EXE", "DEL\x7f.EXE"}) {
        TestMachine pc;
        pc.gameFolder();
        pc.writeFile(name, "MZ driver");
        std::string argument = std::string("-") + name;
        pc.script("key ESC\nkey ENTER\n");
        ProgramRun run = pc.run({argument});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(pc.scripted.stdoutText, "Initializing Morvane II...\nChecking out DOOM2.EXE... [ok!]\nChecking out " +
                                              std::string(name) + "... [failed!]\n")
            << name;
        EXPECT_FALSE(pc.fileExists("~kelv~.bat")) << name;
    }
}
