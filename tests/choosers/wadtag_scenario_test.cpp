// Whole runs of the program: WAD files tagged and a number picked on the
// main menu reach the game's response file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/shortnames.h"
#include "tests/choosers/pwad_wadfile.h"
#include "tests/support/checks.h"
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
        "key T\n"                // two players
        "key D\n"                // dial: the phone list opens
        "key DOWN\nkey ENTER\n"  // Home
        "checkpoint dialled\n"
        "key F2\n"
        "key SPACE\n"  // back to the menu after the game
        "key ESC\nkey ENTER\n");
    EXPECT_TRUE(endedNormally(pc.run()));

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

// A game deletes a tagged file from the folder: the next opening of the
// dialog finds other names at the tagged positions, drops those tags with
// their levels, and the next game loads no file the user did not tag.
TEST(WadScenario, TagsOfAFileDeletedDuringTheGameAreDropped) {
    TestMachine pc;
    pc.gameFolder();
    pc.writeFile("A.WAD", wadFile({"MAP01"}));
    pc.writeFile("B.WAD", wadFile({"MAP02"}));
    pc.writeFile("C.WAD", wadFile({"MAP03"}));
    // The game stands in for whatever removes A.WAD while it runs.
    pc.writeFile("game.sh", "#!/bin/sh\n/bin/rm -f A.WAD\n");
    chmod((pc.dir + "/game.sh").c_str(), 0755);
    environmentSet("COMSPEC", pc.dir + "/game.sh");
    pc.scripted.runChildrenForReal = true;
    pc.script(
        "key F4\n"
        "key DOWN\nkey SPACE\nkey DOWN\nkey SPACE\n"  // tag B.WAD and C.WAD
        "key ESC\n"
        "key F1\nkey SPACE\n"  // the game, and back
        "key F4\n"
        "checkpoint reopened\n"
        "key ESC\n"
        "checkpoint menu\n"
        "key F1\nkey SPACE\n"
        "key ESC\nkey ENTER\n");
    EXPECT_TRUE(endedNormally(pc.run()));

    ASSERT_EQ(pc.scripted.children.size(), 2u);
    EXPECT_EQ(pc.scripted.children[0].files.at("kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n-FILE B.WAD C.WAD \r\n");
    EXPECT_EQ(pc.scripted.children[1].files.at("kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n");
    const ScreenCheckpoint* reopened = pc.scripted.checkpoint("reopened");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(checkpointText(reopened, 9, 7, 7), "  B.WAD");
    EXPECT_EQ(checkpointText(reopened, 9, 8, 7), "  C.WAD");
    // No level mark is left in the grid.
    for (int row = 6; row <= 16; ++row)
        for (int column : {46, 53, 60})
            EXPECT_EQ(checkpointText(reopened, column, row, 1), " ") << column << "," << row;
    const ScreenCheckpoint* menu = pc.scripted.checkpoint("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(screenRowText(menu->cells, 17).find("WAD(s) tagged:  0"), std::string::npos);
}

// Two long names share their alias prefix, EVITER~1.WAD and EVITER~2.WAD in
// the order the folder lists them. A game removes one of them; the next
// game, started without the WAD dialog opened again, is given the tagged
// file under the name it has now, and never the other file under the name
// the tagged one had. A file whose name now is no DOS name is not given.
TEST(WadScenario, NextGameGetsTheTaggedFileUnderTheAliasItHasNow) {
    const std::vector<std::string> eviternity = {"eviternity.wad", "evitermore.wad"};
    // Ten names of one prefix: only the tenth alias, ABCDE~10.WAD, is a DOS
    // name; with one file fewer it is ABCDE+~9.WAD.
    std::vector<std::string> plusSigns;
    for (char c = '0'; c <= '9'; ++c) plusSigns.push_back(std::string("abcde+g") + c + ".wadx");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* tagged;    // the alias tagged...
        int listPosition;      // ...shown here in the WAD dialog
        const char* removed;   // the alias whose file the game removes
        const char* fileLine;  // in the next game's response file
    } cases[] = {
        {"the other file removed", eviternity, "EVITER~2.WAD", 1, "EVITER~1.WAD", "-FILE EVITER~1.WAD \r\n"},
        {"the tagged file removed", eviternity, "EVITER~1.WAD", 0, "EVITER~1.WAD", "-FILE \r\n"},
        {"the tagged file's name no DOS name now", plusSigns, "ABCDE~10.WAD", 0, "ABCDE+~1.WAD", "-FILE \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        pc.gameFolder();
        for (const std::string& file : c.files) pc.writeFile(file, wadFile({"MAP01"}));
        std::string removed;
        for (const ShortName& file : dosShortNames(pc.dir))
            if (file.dosName == c.removed) removed = file.hostName;
        ASSERT_FALSE(removed.empty());
        pc.writeFile("game.sh", "#!/bin/sh\n/bin/rm -f '" + removed + "'\n");
        chmod((pc.dir + "/game.sh").c_str(), 0755);
        environmentSet("COMSPEC", pc.dir + "/game.sh");
        pc.scripted.runChildrenForReal = true;
        pc.script(std::string("key F4\n") + (c.listPosition == 1 ? "key DOWN\n" : "") +
                  "key SPACE\nkey ESC\n"
                  "key F1\nkey SPACE\n"
                  "key F1\nkey SPACE\n"
                  "key ESC\nkey ENTER\n");
        EXPECT_TRUE(endedNormally(pc.run()));
        ASSERT_EQ(pc.scripted.children.size(), 2u);
        EXPECT_EQ(pc.scripted.children[0].files.at("kelv.drf"),
                  std::string("-WARP 1\r\n-SKILL 1\r\n-FILE ") + c.tagged + " \r\n");
        EXPECT_EQ(pc.scripted.children[1].files.at("kelv.drf"), std::string("-WARP 1\r\n-SKILL 1\r\n") + c.fileLine);
    }
}
