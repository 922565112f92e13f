// What the engine is given for each launch: the program's parameters in
// the engine's spelling, the user's own as they stand.
// Each runs in a network namespace of its own: the side that waits checks
// its port and looks for a router, the side that dials first asks the
// other side's server (a stand-in here) whether it is there.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/netns.h"
#include "tests/tools/engine/engine_fixture.h"

namespace {

using Words = std::vector<std::string>;

struct ArgumentCase {
    const char* name;
    const char* command;   // the batch file's program, or its whole line when it names the response file
    const char* response;  // kelv.drf
    Words files;           // more files of the game folder
    EnvChanges env;
    Words expected;          // after IWAD, game version and save folder
    const char* said = "";   // what kelv-engine tells the player
    unsigned answersOn = 0;  // a server that answers the dial on this port
};

// clang-format off
const ArgumentCase argumentCases[] = {
    {"FirstRunOnePlayer", "doom2.exe", "-WARP 1\r\n-SKILL 1\r\n", {}, {}, {"-WARP", "1", "-SKILL", "1"}},
    {"EveryOnePlayerLine", "doom2.exe",
     "-LOADGAME 2\r\n-WARP 7\r\n-SKILL 4\r\n-RESPAWN\r\n-FAST\r\n-TURBO 150\r\n-FILE MIXED3.WAD ONE.WAD \r\n"
     "-NOJOY\r\n-NOMUSIC\r\n-NOSFX\r\n",
     {"Mixed3.Wad", "one.wad"}, {},
     {"-LOADGAME", "2", "-WARP", "7", "-SKILL", "4", "-RESPAWN", "-FAST", "-TURBO", "150", "-FILE", "Mixed3.Wad",
      "one.wad", "-NOMUSIC", "-NOSFX"}},
    // Long names are listed under the aliases DOSBox gives them.
    {"LongNamesFromTheirAliases", "doom2.exe", "-WARP 1\r\n-SKILL 1\r\n-FILE EVITER~1.WAD MYMAPS~1.WAD \r\n",
     {"Eviternity.wad", "my maps.wad"}, {}, {"-WARP", "1", "-SKILL", "1", "-FILE", "Eviternity.wad", "my maps.wad"}},
    {"NoMonsters", "DOOM2.EXE", "-WARP 3\r\n-SKILL 2\r\n-NOMONSTERS\r\n", {}, {},
     {"-WARP", "3", "-SKILL", "2", "-NOMONSTERS"}},
    // The engine says which file it could not open.
    {"TaggedFileGoneSinceStaysAsWritten", "doom2.exe", "-WARP 1\r\n-SKILL 1\r\n-FILE GONE.WAD \r\n", {}, {},
     {"-WARP", "1", "-SKILL", "1", "-FILE", "GONE.WAD"}},
    {"WaitForCallServesTwoPrivately", "SERSETUP.EXE",
     "-WARP 1\r\n-SKILL 3\r\n-ALTDEATH\r\n-DEATHMATCH\r\n-TIMER 5\r\n-COM2\r\n-ANSWER\r\n-PLAYER2\r\n-NOJOY\r\n",
     {}, {},
     {"-WARP", "1", "-SKILL", "3", "-ALTDEATH", "-DEATHMATCH", "-TIMER", "5", "-privateserver", "-nodes", "2",
      "-port", "2342"},
      "Waiting for a call on port 2342 (UDP). ESC or Ctrl-C gives up.\n"},
    {"WaitForCallOnKelvPort", "SERSETUP.EXE", "-WARP 1\r\n-SKILL 3\r\n-COM1\r\n-ANSWER\r\n", {},
     {{"KELV_PORT", "2400"}}, {"-WARP", "1", "-SKILL", "3", "-privateserver", "-nodes", "2", "-port", "2400"},
     "Waiting for a call on port 2400 (UDP). ESC or Ctrl-C gives up.\n"},
    {"DialHostOnKelvPort", "SERSETUP.EXE", "-WARP 1\r\n-SKILL 3\r\n-DEATHMATCH\r\n-COM1\r\n-DIAL 127.0.0.1\r\n",
     {}, {{"KELV_PORT", "2400"}}, {"-WARP", "1", "-SKILL", "3", "-DEATHMATCH", "-connect", "127.0.0.1:2400"},
     "Calling 127.0.0.1:2400...\n", 2400},
    // The engine is given the address the name stands for, and resolves
    // nothing itself.
    {"DialHostAndPortAsGiven", "IPXSETUP.EXE", "-WARP 1\r\n-SKILL 3\r\n-COM4\r\n-DIAL localhost:2666 \r\n", {},
     {}, {"-WARP", "1", "-SKILL", "3", "-connect", "127.0.0.1:2666"}, "Calling localhost:2666...\n", 2666},
    // Everything after the program's lines is the user's kelv.prm: the
    // -FILE line cannot be the program's after -NOSFX, so it is not
    // respelt; a quoted name is one word.
    {"KelvPrmPassesUnchanged", "doom2.exe",
     "-WARP 1\r\n-SKILL 1\r\n-NOSFX\r\n-FILE MIXED3.WAD\r\n-record demo -maxdemo 1\r\n-file \"my maps.wad\"",
     {"Mixed3.Wad"}, {},
     {"-WARP", "1", "-SKILL", "1", "-NOSFX", "-FILE", "MIXED3.WAD", "-record", "demo", "-maxdemo", "1", "-file",
      "my maps.wad"}},
    // The two-player lines only ever stand in the driver's response file.
    {"OnePlayerLeavesTwoPlayerFormsToTheUser", "doom2.exe", "-WARP 1\r\n-SKILL 1\r\n-ANSWER\r\n-COM1\r\n", {}, {},
     {"-WARP", "1", "-SKILL", "1", "-ANSWER", "-COM1"}},
    // The line's own words follow the response file's, as the engine
    // would read them from the file in their place.
    {"WordsAfterTheResponseFileFollowIt", "doom2.exe @kelv.drf -nodraw < NUL", "-WARP 1\r\n-SKILL 1\r\n", {}, {},
     {"-WARP", "1", "-SKILL", "1", "-nodraw"}},
    {"ResponseFileEndsAtCtrlZ", "doom2.exe", "-WARP 2\r\n-SKILL 2\r\n\x1a-FAST\r\n", {}, {},
     {"-WARP", "2", "-SKILL", "2"}},
};
// clang-format on

class EngineArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(EngineArguments, AreTheProgramsInTheEnginesSpelling) {
    const ArgumentCase& c = GetParam();
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    std::optional<QueryAnswerer> server;
    if (c.answersOn != 0) server.emplace(c.answersOn);
    EngineFixture fixture;
    for (const std::string& file : c.files) fixture.put(file, "PWAD");
    fixture.launch(c.command, c.response);

    ToolRun run = fixture.run("~kelv~.bat", c.env);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(fixture.gameArguments(), c.expected);
    // The engine runs in the game folder, its input from NUL as the batch
    // file says, and its output reaches the terminal.
    EXPECT_EQ(fixture.noted("cwd"), fixture.game.string());
    EXPECT_EQ(fixture.noted("stdin"), "/dev/null");
    EXPECT_EQ(run.out, "the stand-in engine runs\n");
}

INSTANTIATE_TEST_SUITE_P(Launches, EngineArguments, testing::ValuesIn(argumentCases),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

TEST(EngineIwad, IsTheFoldersDoom2WadInAnyCase) {
    EngineFixture fixture;
    std::filesystem::remove(fixture.game / "doom2.wad");
    fixture.put("DOOM2.WAD", "IWAD");
    fixture.launch("doom2.exe", "-WARP 1\r\n-SKILL 1\r\n");
    ToolRun run = fixture.run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fixture.gameArguments("DOOM2.WAD"), (Words{"-WARP", "1", "-SKILL", "1"}));
}

// F3 runs the game with nothing but what the engine needs.
TEST(EngineAlone, GetsNoGameParameters) {
    EngineFixture fixture;
    fixture.launch("doom2.exe", "-WARP 9\r\n-SKILL 5\r\n");
    ToolRun run = fixture.run("doom2.exe");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fixture.gameArguments(), Words{});
}

TEST(EngineStatus, IsTheEngines) {
    EngineFixture fixture;
    fixture.launch("doom2.exe", "-WARP 1\r\n-SKILL 1\r\n");
    EXPECT_EQ(fixture.run("~kelv~.bat", {{"STANDIN_STATUS", "3"}}).status, 3);
}

}  // namespace
