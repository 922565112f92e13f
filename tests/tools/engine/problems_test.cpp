// Launches that cannot run on a native engine: one line says why, nothing
// is started, and the status lets the program go on to its prompt.
// KELV_PORT only reaches the stand-in engine's arguments: no socket is
// opened, so no network namespace is needed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "tests/tools/engine/engine_fixture.h"

namespace {

struct ProblemCase {
    const char* name;
    const char* line;     // the interpreter's line
    const char* command;  // the batch file's program, nullptr for no batch file
    const char* response;
    EnvChanges env;
    bool removeIwad;
    int status;
    std::string message;
};

// clang-format off
const ProblemCase problemCases[] = {
    {"AlreadyConnected", "~kelv~.bat", "SERSETUP.EXE", "-WARP 1\r\n-SKILL 3\r\n-COM1\r\n", {}, false, 1,
     "kelv-engine: \"Already connected\" has no native meaning: wait for call or dial\n"},
    {"DialWithNoNumber", "~kelv~.bat", "SERSETUP.EXE", "-WARP 1\r\n-SKILL 3\r\n-COM1\r\n-DIAL \r\n", {}, false, 1,
     "kelv-engine: no number to dial: pick one from the phone list (F5)\n"},
    {"EngineNotAtItsPath", "~kelv~.bat", "doom2.exe", "-WARP 1\r\n", {{"KELV_ENGINE", "/nowhere/doom-engine"}},
     false, 127,
     "kelv-engine: no engine at /nowhere/doom-engine (KELV_ENGINE)\n"},
    {"EngineNameUnknown", "~kelv~.bat", "doom2.exe", "-WARP 1\r\n", {{"KELV_ENGINE", "no-such-doom"}}, false, 127,
     "kelv-engine: no engine no-such-doom on PATH or in /usr/games (KELV_ENGINE)\n"},
    {"DosboxIsTheBridges", "~kelv~.bat", "doom2.exe", "-WARP 1\r\n", {{"KELV_ENGINE", "dosbox"}}, false, 127,
     "kelv-engine: KELV_ENGINE=dosbox plays in DOSBox: unset COMSPEC for that\n"},
    {"PortNotANumber", "~kelv~.bat", "SERSETUP.EXE", "-COM1\r\n-ANSWER\r\n", {{"KELV_PORT", "70000"}}, false, 1,
     "kelv-engine: KELV_PORT=70000 is not a port number (1-65535)\n"},
    // No port is 0: the engine would take it as "choose one".
    {"PortZero", "~kelv~.bat", "SERSETUP.EXE", "-COM1\r\n-ANSWER\r\n", {{"KELV_PORT", "0"}}, false, 1,
     "kelv-engine: KELV_PORT=0 is not a port number (1-65535)\n"},
    // A setting is checked at the start, whatever the launch uses of it.
    {"BadPortForOnePlayer", "~kelv~.bat", "doom2.exe", "-WARP 1\r\n", {{"KELV_PORT", "none"}}, false, 1,
     "kelv-engine: KELV_PORT=none is not a port number (1-65535)\n"},
    {"NoBatchFile", "~kelv~.bat", nullptr, "", {}, false, 1, "kelv-engine: there is no ~kelv~.bat in this folder\n"},
    {"NoResponseFile", "~kelv~.bat", "doom2.exe", nullptr, {}, false, 1,
     "kelv-engine: there is no kelv.drf in this folder\n"},
    {"OtherProgram", "dir /w", nullptr, "", {}, false, 1,
     "kelv-engine: dir: a native engine runs only doom2.exe and batch files\n"},
};
// clang-format on

class EngineProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(EngineProblems, SayWhyInOneLineAndStartNothing) {
    const ProblemCase& c = GetParam();
    EngineFixture fixture;
    if (c.command) fixture.launch(c.command, c.response ? c.response : "");
    if (c.command && !c.response) std::filesystem::remove(fixture.game / "kelv.drf");
    if (c.removeIwad) std::filesystem::remove(fixture.game / "doom2.wad");

    ToolRun run = fixture.run(c.line, c.env);

    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fixture.engineStarted());
    EXPECT_TRUE(std::filesystem::is_empty(fixture.tmp));
}

INSTANTIATE_TEST_SUITE_P(Launches, EngineProblems, testing::ValuesIn(problemCases),
                         [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

// Without the engine's package, the line names the package to install.
// /usr/games, where Debian puts the engines, is hidden by an empty folder
// mounted over it in a mount namespace of the run's own.
TEST(EngineMissing, NamesThePackageToInstall) {
    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace can be made here";
    // Unset, KELV_ENGINE means the first of chocolate-doom and crispy-doom.
    for (const auto& setting : {std::optional<std::string>(), std::optional<std::string>("crispy-doom")}) {
        const std::string engine = setting.value_or("chocolate-doom");
        const std::string problem = setting ? engine + " is not installed: apt-get install " + engine
                                            : "no native engine is installed: apt-get install chocolate-doom";
        EngineFixture fixture;
        fixture.launch("doom2.exe", "-WARP 1\r\n-SKILL 1\r\n");
        const char* hidden = "mount -t tmpfs none /usr/games && exec \"$0\" \"$@\"";
        ToolRun run = runTool({"unshare", "-m", "--", "sh", "-c", hidden, kelvEngine().string(), "/C", "~kelv~.bat"},
                              fixture.game, {{"KELV_ENGINE", setting}, {"PATH", "/usr/bin:/bin"}});
        EXPECT_EQ(run.status, 127);
        EXPECT_EQ(run.err, "kelv-engine: " + problem + "\n");
    }
}

TEST(EngineUsage, WantsSlashCAndOneLine) {
    EngineFixture fixture;
    ToolRun run = runTool({kelvEngine().string(), "doom2.exe"}, fixture.game);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "usage: kelv-engine /C LINE\n");
    // DOS runs one line at a time: a line break would start a second command.
    fixture.launch("doom2.exe", "-WARP 1\r\n");
    run = fixture.run("doom2.exe\r\ndel *.*");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelv-engine: the command line holds a line break; DOS runs one line at a time\n");
    EXPECT_FALSE(fixture.engineStarted());
    // An empty line runs nothing, as with COMMAND /C.
    EXPECT_EQ(runTool({kelvEngine().string(), "/C", ""}, fixture.game).status, 0);
    EXPECT_EQ(runTool({kelvEngine().string(), "/C", " \t"}, fixture.game).status, 0);
}

}  // namespace

namespace {

// A folder without doom2.wad plays the IWAD the engines would find; with
// none anywhere, one line says where it was looked for.
TEST(EngineIwad, ComesFromTheEnginesFoldersWhenTheGameFolderHasNone) {
    EngineFixture fixture;
    fixture.launch("doom2.exe", "-WARP 1\r\n");
    std::filesystem::remove(fixture.game / "doom2.wad");
    const std::filesystem::path wads = fixture.root.path / "wads";
    std::filesystem::create_directories(wads);
    writeFile(wads / "freedoom2.wad", "IWAD");
    ToolRun run = fixture.run("~kelv~.bat", {{"DOOMWADDIR", wads.string()}, {"DOOMWADPATH", std::nullopt}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fixture.gameArguments((wads / "freedoom2.wad").string()), (std::vector<std::string>{"-WARP", "1"}));

    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace can be made here";
    std::filesystem::remove(wads / "freedoom2.wad");
    std::filesystem::remove_all(fixture.record);
    std::filesystem::create_directories(fixture.record);
    const char* hidden =
        "for d in /usr/local/share/games/doom /usr/share/games/doom; do"
        " if [ -d $d ]; then mount -t tmpfs none $d || exit 99; fi; done; exec \"$0\" \"$@\"";
    run = runTool({"unshare", "-m", "--", "sh", "-c", hidden, kelvEngine().string(), "/C", "~kelv~.bat"}, fixture.game,
                  {{"KELV_ENGINE", KELV_STANDIN_ENGINE},
                   {"KELV_PORT", std::nullopt},
                   {"STANDIN_RECORD", fixture.record.string()},
                   {"TMPDIR", fixture.tmp.string()},
                   {"DOOMWADDIR", wads.string()},
                   {"DOOMWADPATH", std::nullopt}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "kelv-engine: No IWAD for the engine: no doom2.wad here, nor doom2.wad or freedoom2.wad in "
              "DOOMWADDIR (" +
                  wads.string() +
                  "), /usr/local/share/games/doom or /usr/share/games/doom "
                  "(apt-get install freedoom).\n");
    EXPECT_FALSE(fixture.engineStarted());
}

}  // namespace
