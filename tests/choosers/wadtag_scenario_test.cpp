// Whole runs of the program: WAD files tagged and a number picked on the
// main menu reach the game's response file.
#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"
#include "tests/choosers/pwad_wadfile.h"
#include "tests/support/machine.h"

// The cells of two screens that differ, as "(column,row)" items.
static std::string differingCells(const ScreenCheckpoint* a, const ScreenCheckpoint* b) {
    std::string cells;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            if (a->cells[row - 1][column - 1][0] != b->cells[row - 1][column - 1][0] ||
                a->cells[row - 1][column - 1][1] != b->cells[row - 1][column - 1][1])
                cells += "(" + std::to_string(column) + "," + std::to_string(row) + ")";
    return cells;
}

TEST(WadScenario, TaggedFilesAndTheDialledNumberReachTheResponseFile) {
    TestMachine pc;
    pc.gameFolder();
    environmentSet("COMSPEC", "C:\\COMMAND.COM");
    pc.writeFile("A.WAD", wadFile({"MAP01"}));
    pc.writeFile("B.WAD", wadFile({"MAP02"}));
    pc.writeFile("C.WAD", wadFile({"MAP03"}));
    pc.writeFile("modem.num", "Office\r\n555-0100\r\n\r\nHome\r\n555-0199\r\n\r\n");
    pc.script(
        "checkpoint menu\n"
        "key F4\n"
        "key SPACE\nkey DOWN\nkey SPACE\n"  // tag A.WAD and B.WAD
        "key ESC\n"
        "checkpoint tagged\n"
        "key T\n"                           // two players
        "key D\n"                           // dial: the phone list opens
        "key DOWN\nkey ENTER\n"             // Home
        "checkpoint dialled\n"
        "key F2\n"
        "key SPACE\n"                       // back to the menu after the game
        "key ESC\nkey ENTER\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.scriptRanOut);

    // Closing the dialog put the menu back; only the tagged count changed.
    const ScreenCheckpoint* menu = pc.scripted.checkpoint("menu");
    const ScreenCheckpoint* tagged = pc.scripted.checkpoint("tagged");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(differingCells(menu, tagged), "(70,17)");
    EXPECT_NE(screenRowText(tagged->cells, 17).find("WAD(s) tagged:  2"), std::string::npos);
    const ScreenCheckpoint* dialled = pc.scripted.checkpoint("dialled");
    ASSERT_NE(dialled, nullptr);
    EXPECT_NE(screenRowText(dialled->cells, 15).find("555-0199"), std::string::npos);

    ASSERT_EQ(pc.scripted.children.size(), 1u);
    const std::string& response = pc.scripted.children[0].files.at("kelv.drf");
    EXPECT_NE(response.find("-FILE A.WAD B.WAD \r\n"), std::string::npos) << response;
    EXPECT_NE(response.find("-DIAL 555-0199\r\n"), std::string::npos) << response;
}
