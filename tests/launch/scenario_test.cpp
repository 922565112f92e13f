// Whole runs of the program that start games from the main menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dac.h"
#include "platform/environment.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"

// COMSPEC is set to this path, and the tests expect it back as the first argument of the child
// processes they inspect.
static const char* const interpreter = "C:\\COMMAND.COM";
// The leading newline belongs to the text: after a line such as "Saving configuration...\n" it
// leaves an empty line, and the search in RunAloneFromTheMenu counts on that.
static const std::string prompt = "\nESC for DOS, any other key to return to Morvane...";

static void gameFolderWithInterpreter(TestMachine& pc) {
    pc.gameFolder();
    environmentSet("COMSPEC", interpreter);
}

// Two-player deathmatch 2.0, dialling on COM3, skill 2, random level mode 2,
// timer 7, turbo off, joystick, music and sound on.
static const std::string randomDeathmatch("\1\0\1\0\0\0\1\2\0\41\2\0\1\7\0\0\0\1\1\1", 20);

// Run 0 quits at once and serves as the yardstick; run 1 presses F2 first. Comparing the two shows
// that F2 had no effect, without spelling out here what a plain run prints or writes.
TEST(LaunchScenario, TwoPlayerKeyInSinglePlayerModeChangesNothing) {
    struct Run {
        std::string stdoutText;
        size_t dacWrites, speakerChanges;
        std::string settingsFile;
    } runs[2];
    const char* scripts[2] = {"key ESC\nkey ENTER\n",
                              "checkpoint before\nkey F2\ncheckpoint after\nkey ESC\nkey ENTER\n"};
    for (int i = 0; i < 2; ++i) {
        TestMachine pc;
        gameFolderWithInterpreter(pc);
        pc.script(scripts[i]);
        ProgramRun run = pc.run();
        EXPECT_EQ(run.exitCode, 0);
        // Copied inside the loop, because pc lasts for one pass and the comparisons after the loop
        // need the results of both.
        runs[i] = {pc.scripted.stdoutText, dac.log.size(), pc.scripted.speakerChanges.size(), pc.readFile("kelv.dat")};
        EXPECT_TRUE(pc.scripted.children.empty());
        EXPECT_FALSE(pc.fileExists("kelv.drf"));
        EXPECT_FALSE(pc.fileExists("~kelv~.bat"));
        // Script 0 sets no checkpoints, so there is nothing to look up for run 0.
        if (i == 1) {
            ASSERT_NE(pc.scripted.checkpoint("after"), nullptr);
            EXPECT_EQ(compareCells(pc.scripted.checkpoint("before")->cells, pc.scripted.checkpoint("after")->cells),
                      "");
        }
    }
    EXPECT_EQ(runs[1].stdoutText, runs[0].stdoutText);
    EXPECT_EQ(runs[1].dacWrites, runs[0].dacWrites);
    EXPECT_EQ(runs[1].speakerChanges, runs[0].speakerChanges);
    EXPECT_EQ(runs[1].settingsFile, runs[0].settingsFile);
}

// The prompt's key is a function key: after coming back the menu shows the
// random level mode and the saved timer again, and F1's scan code does not
// start a second game.
TEST(LaunchScenario, GameAndBackToTheSameMenu) {
    TestMachine pc;
    gameFolderWithInterpreter(pc);
    pc.writeFile("kelv.dat", randomDeathmatch);
    // F2 starts the game, F1 is used up by the prompt, and ESC with ENTER ends the program from
    // the menu.
    pc.script("checkpoint menu\nkey F2\nkey F1\ncheckpoint back\nkey ESC\nkey ENTER\n");
    EXPECT_TRUE(endedNormally(pc.run()));
    // An ASSERT, because children[0] must not be read from an empty list.
    ASSERT_EQ(pc.scripted.children.size(), 1u);
    const ChildRun& child = pc.scripted.children[0];
    EXPECT_EQ(child.argv, (std::vector<std::string>{interpreter, "/C", "~kelv~.bat"}));
    // Taken from the child's record, because the batch file is gone from the folder by the time
    // the run has ended, as checked below.
    EXPECT_EQ(child.files.at("~kelv~.bat"), "@echo off\r\nSERSETUP.EXE @kelv.drf < NUL\r\n");
    const std::string& response = child.files.at("kelv.drf");
    // The level is random, so its number is not compared. The lines that follow it are fixed and
    // are looked for as one piece.
    EXPECT_EQ(response.substr(0, 6), "-WARP ");
    EXPECT_NE(response.find("\r\n-SKILL 2\r\n-ALTDEATH\r\n-DEATHMATCH\r\n"), std::string::npos) << response;
    EXPECT_NE(response.find("-COM3\r\n-DIAL \r\n"), std::string::npos) << response;
    EXPECT_FALSE(pc.fileExists("~kelv~.bat"));

    const ScreenCheckpoint* menu = pc.scripted.checkpoint("menu");
    const ScreenCheckpoint* back = pc.scripted.checkpoint("back");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(compareCells(back->cells, menu->cells), "");
    // The normal end saves what the menu showed: the random mode and timer 7.
    EXPECT_EQ(pc.readFile("kelv.dat"), randomDeathmatch);
}

TEST(LaunchScenario, EscapeAtThePromptLeavesToDos) {
    TestMachine pc;
    gameFolderWithInterpreter(pc);
    pc.fillScreenWithPattern();
    // Gives the 16 text colours different values within 0 to 63, the range of a VGA DAC component.
    // For c = 10 and k = 2 this is 72 % 64 = 8. A palette that the program failed to restore would
    // then show up in the memcmp below.
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) dac.registers[dacRegisterOfColour(c)][k] = static_cast<uint8_t>((c * 7 + k) % 64);
    uint8_t userDac[256][3];
    std::memcpy(userDac, dac.registers, sizeof userDac);
    console.cursorRow = 9;
    // Taken after the pattern and the cursor row are set and before the run, so it holds what the
    // program has to put back.
    ScreenShot before = takeScreenShot();
    pc.writeFile("kelv.dat", randomDeathmatch);
    // ESC answers the prompt here and ends the program, so no further key for the menu follows.
    pc.script("key F1\nkey ESC\n");
    EXPECT_TRUE(endedNormally(pc.run()));
    ASSERT_EQ(pc.scripted.children.size(), 1u);
    EXPECT_EQ(compareCells(console.cells, before.cells), "");
    EXPECT_EQ(std::memcmp(userDac, dac.registers, sizeof userDac), 0);
    EXPECT_EQ(console.cursorRow, 9);
    EXPECT_EQ(console.cursorShape, CursorShape::normal);
    const std::string& out = pc.scripted.stdoutText;
    // Nothing may be printed after the prompt, so the end of the output is compared instead of
    // searching all of it.
    EXPECT_EQ(out.substr(out.size() - prompt.size()), prompt);
    EXPECT_EQ(pc.readFile("kelv.dat"), randomDeathmatch);
}

TEST(LaunchScenario, DriverNameFromTheCommandLineReachesTheBatchFileLiterally) {
    TestMachine pc;
    gameFolderWithInterpreter(pc);
    pc.writeFile("A&B;C.EXE", "MZ driver");
    // Two Player, then a click on the F2 line.
    pc.script("key T\nclick 5 21\nkey SPACE\nkey ESC\nkey ENTER\n");
    ProgramRun run = pc.run({"-A&B;C.EXE"});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(pc.scripted.children.size(), 1u);
    const ChildRun& child = pc.scripted.children[0];
    EXPECT_EQ(child.argv, (std::vector<std::string>{interpreter, "/C", "~kelv~.bat"}));
    // The name arrives without the argument's leading dash, but otherwise unchanged and unquoted,
    // with & and ; still in it.
    EXPECT_EQ(child.files.at("~kelv~.bat"), "@echo off\r\nA&B;C.EXE @kelv.drf < NUL\r\n");
}

TEST(LaunchScenario, RunAloneFromTheMenu) {
    TestMachine pc;
    gameFolderWithInterpreter(pc);
    pc.script("key F3\nkey SPACE\nkey ESC\nkey ENTER\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(pc.scripted.children.size(), 1u);
    // No driver takes part: the interpreter gets the game's own name in place of a batch file, so
    // neither a batch file nor a response file is expected.
    EXPECT_EQ(pc.scripted.children[0].argv, (std::vector<std::string>{interpreter, "/C", "doom2.exe"}));
    EXPECT_TRUE(pc.scripted.children[0].files.empty());
    EXPECT_FALSE(pc.fileExists("kelv.drf"));
    EXPECT_FALSE(pc.fileExists("~kelv~.bat"));
    // Searched for anywhere in the output, since SPACE at the prompt leads back to the menu and
    // the run goes on.
    EXPECT_NE(pc.scripted.stdoutText.find("Saving configuration...\n" + prompt), std::string::npos);
}
