/*
 * Runs the program once on a scripted test machine, picking a saved game, a map and a COM port one
 * after the other. The picks are then checked twice: in the menu cells of a checkpoint, and in the
 * response file of the one child program started.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/machine.h"

namespace {

// Column and row count from 1, the cell array from 0; index 0 of a cell is its character.
std::string cellsIn(const ScreenCheckpoint& shot, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += cp437ToUtf8(shot.cells[row - 1][c - 1][0]);
    return text;
}

// The three choosers in one run: what they pick shows on the menu and
// reaches the next two-player response file.
TEST(ChoosersScenario, PicksReachTheMenuAndTheResponseFile) {
    TestMachine pc;
    pc.gameFolder();
    std::string save(24, '\0');
    save.replace(0, 9, "Base camp");
    pc.writeFile("doomsav2.dsg", save + "rest of the saved game");
    pc.script(
        "key G\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"  // row 3: slot 2
        "key W\nclick 7 8\n"                                // MAP03
        "key T\n"                                           // two-player mode
        "key O\nkey UP\nkey ENTER\n"                        // COM1 wraps to COM4
        "checkpoint chosen\n"
        "key F2\nkey ESC\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.scriptRanOut);

    const ScreenCheckpoint* chosen = pc.scripted.checkpoint("chosen");
    ASSERT_NE(chosen, nullptr);
    // The NULs that pad the 24-byte name must show as blanks.
    EXPECT_EQ(cellsIn(*chosen, 54, 11, 24), "Base camp               ");
    EXPECT_EQ(cellsIn(*chosen, 54, 8, 24), "03 - The Gauntlet       ");
    EXPECT_EQ(cellsIn(*chosen, 16, 17, 4), "COM4");

    ASSERT_EQ(pc.scripted.children.size(), 1u);
    const std::string& response = pc.scripted.children[0].files["kelv.drf"];
    // rfind from position 0 can match only at the very start, so 0 means the file begins with
    // these two lines.
    EXPECT_EQ(response.rfind("-LOADGAME 2\r\n-WARP 3\r\n", 0), 0u) << response;
    EXPECT_NE(response.find("-COM4\r\n"), std::string::npos) << response;
}

}  // namespace
