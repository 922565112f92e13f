#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/gamefiles.h"
#include "app/selections.h"
#include "app/startup.h"
#include "tests/support/machine.h"

TEST(SavedGameTitles, ReadFromTheFirstTwentyFourBytes) {
    TestMachine pc;
    pc.gameFolder();
    std::strcpy(netDriverName, "SERSETUP.EXE");
    pc.writeFile("doomsav3.dsg", std::string("Base camp\0junk", 14) + std::string(100, 'x'));
    pc.writeFile("DOOMSAV0.DSG", std::string(30, 'T'));  // no zero byte in 24
    pc.writeFile("doomsav5.dsg", "Short");
    pc.call([] { checkGameFiles(); });
    EXPECT_STREQ(saveSlotTitles[0], "[none]");
    EXPECT_EQ(std::string(saveSlotTitles[1]), std::string(24, 'T'));
    EXPECT_STREQ(saveSlotTitles[2], "[empty slot]");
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
