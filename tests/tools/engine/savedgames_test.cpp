// Saved games on a native engine: the game folder's are there to load, and
// every game saved in the engine reaches the game folder, however the
// engine ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/dosfiles.h"
#include "tests/tools/engine/engine_fixture.h"

namespace {

const std::string saved2 = "game 2 saved in the engine";
const std::string saved4 = "game 4 saved in the engine";

struct SavedFolder : EngineFixture {
    SavedFolder() {
        launch("doom2.exe", "-LOADGAME 2\r\n-WARP 1\r\n-SKILL 3\r\n");
        put("doomsav0.dsg", "slot zero");
        put("DOOMSAV2.DSG", "slot two, saved in DOS");
        // Two files for one slot.
        put("DOOMSAV3.DSG", "slot three, upper case");
        put("doomsav3.dsg", "slot three, lower case");
        put("Doomsav5.Dsg", "slot five");
        put("readme.txt", "not a saved game");
        // No slot number: no saved game.
        put("doomsav.dsg", "not a saved game either");
        chmod((game / "DOOMSAV2.DSG").c_str(), 0640);
    }
    ino_t inode(const std::string& name) const {
        struct stat info {};
        stat((game / name).c_str(), &info);
        return info.st_ino;
    }
};

TEST(EngineSaves, AreFoundUnderTheNamesTheEngineLooksFor) {
    SavedFolder fixture;
    ToolRun run = fixture.run();
    EXPECT_EQ(run.status, 0) << run.err;
    // Of two files for one slot, the engine gets the one whose title the
    // program shows.
    dosSetDirectory(fixture.game.string());
    std::string slot3 = readFile(dosHostPath("doomsav3.dsg"));
    EXPECT_EQ(fixture.noted("saves"),
              "doomsav0.dsg=slot zero\n"
              "doomsav2.dsg=slot two, saved in DOS\n"
              "doomsav3.dsg=" + slot3 + "\n"
              "doomsav5.dsg=slot five\n");
}

struct EndCase {
    const char* name;
    const char* steps;  // after saving games 2 and 4
    int status;
};

const EndCase endCases[] = {
    {"EngineEndsWell", "", 0},
    {"EngineCrashes", "crash", 128 + SIGSEGV},
    // The terminal going away: kelv-engine passes the hangup on and waits.
    {"HangUpWhileItRuns", "hangup", 128 + SIGHUP},
};

class EngineEnds : public testing::TestWithParam<EndCase> {};

TEST_P(EngineEnds, WithItsSavesInTheGameFolder) {
    SavedFolder fixture;
    ino_t untouched = fixture.inode("doomsav0.dsg");

    ToolRun run = fixture.run("~kelv~.bat", {{"STANDIN_DO", std::string("save2 save4 ") + GetParam().steps}});

    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_EQ(run.err, "");
    // Slot 2 keeps its file's name and permissions, with the new game in it;
    // slot 4 is new; the others are as they were.
    EXPECT_EQ(readFile(fixture.game / "DOOMSAV2.DSG"), saved2);
    EXPECT_FALSE(std::filesystem::exists(fixture.game / "doomsav2.dsg"));
    EXPECT_EQ(std::filesystem::status(fixture.game / "DOOMSAV2.DSG").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(readFile(fixture.game / "doomsav4.dsg"), saved4);
    EXPECT_EQ(fixture.inode("doomsav0.dsg"), untouched);
    EXPECT_EQ(readFile(fixture.game / "DOOMSAV3.DSG"), "slot three, upper case");
    EXPECT_EQ(readFile(fixture.game / "doomsav3.dsg"), "slot three, lower case");
    // Nothing else is left behind: the game folder holds only its files,
    // and the engine's save folder is gone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.game))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DOOMSAV2.DSG", "DOOMSAV3.DSG", "Doomsav5.Dsg", "doom2.wad",
                                               "doomsav.dsg", "doomsav0.dsg", "doomsav3.dsg", "doomsav4.dsg", "kelv.drf",
                                               "readme.txt", "~kelv~.bat"}));
    EXPECT_TRUE(std::filesystem::is_empty(fixture.tmp));
    if (std::string(GetParam().steps) == "hangup") {
        EXPECT_EQ(fixture.noted("signal"), "HUP\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, EngineEnds, testing::ValuesIn(endCases),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// A game is in the game folder as soon as the engine has saved it, not
// only when the engine ends.
TEST(EngineSaves, ReachTheGameFolderWhileTheEngineRuns) {
    SavedFolder fixture;
    ToolRun run = fixture.run("~kelv~.bat", {{"STANDIN_DO", "save4 await4 save2 await2"}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fixture.noted("awaited"), "await4 copied\nawait2 copied\n");
}

// A save that cannot take its place in the game folder (a folder stands
// under its name) is kept, and the user is told where.
TEST(EngineSaves, ThatCannotBeCopiedBackAreKept) {
    SavedFolder fixture;
    std::filesystem::create_directory(fixture.game / "doomsav4.dsg");

    ToolRun run = fixture.run("~kelv~.bat", {{"STANDIN_DO", "save4 save2"}});

    EXPECT_EQ(run.status, 0);
    std::string kept = readFile(fixture.record / "savedir");
    EXPECT_EQ(run.err, "kelv-engine: cannot replace " + (fixture.game / "doomsav4.dsg").string() +
                           ": Is a directory\n"
                           "kelv-engine: the games the engine saved are kept in " + kept + "\n");
    EXPECT_EQ(readFile(std::filesystem::path(kept) / "doomsav4.dsg"), saved4);
    EXPECT_EQ(readFile(fixture.game / "DOOMSAV2.DSG"), saved2);
    std::filesystem::remove_all(kept);
}

}  // namespace

namespace {

// The descriptor a traced call returned, or named as /proc/self/fd/N.
int descriptorOf(const std::string& call) {
    const std::size_t proc = call.find("/proc/self/fd/");
    if (proc != std::string::npos) return std::atoi(call.c_str() + proc + 14);
    const std::size_t equals = call.rfind(" = ");
    return equals == std::string::npos ? -1 : std::atoi(call.c_str() + equals + 3);
}

}  // namespace

// A save's bytes reach the disk before its new file takes the old one's
// name: otherwise a power cut just after could leave an empty slot where a
// good game was. Checked in the calls kelv-engine makes.
TEST(EngineSaves, ReachTheDiskBeforeTheyReplaceTheOld) {
    const std::optional<std::filesystem::path> strace = findOnPath("strace");
    if (!strace) GTEST_SKIP() << "strace is not installed";
    SavedFolder fixture;
    const std::filesystem::path log = fixture.root.path / "calls";
    EnvChanges env = {{"KELV_ENGINE", KELV_STANDIN_ENGINE}, {"STANDIN_RECORD", fixture.record.string()},
                      {"STANDIN_DO", "save2"}, {"TMPDIR", fixture.tmp.string()},
                      // The leak check cannot run under a tracer.
                      {"ASAN_OPTIONS", "detect_leaks=0"}};
    ToolRun run = runTool({strace->string(), "-o", log.string(), "-e",
                           "trace=openat,linkat,fsync,fdatasync,rename,renameat,renameat2", kelvEngine().string(),
                           "/C", "~kelv~.bat"},
                          fixture.game, env);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(readFile(fixture.game / "DOOMSAV2.DSG"), saved2);

    const std::vector<std::string> calls = linesOf(readFile(log));
    const std::string target = "\"" + (fixture.game / "DOOMSAV2.DSG").string() + "\"";
    auto rename = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.rfind("rename", 0) == 0 && call.find(target) != std::string::npos;
    });
    ASSERT_NE(rename, calls.end()) << readFile(log);
    // The new file: the one given the name renamed, by a link or when made.
    const std::string source = rename->substr(rename->find('"'), rename->find('"', rename->find('"') + 1) -
                                                                      rename->find('"') + 1);
    auto made = std::find_if(std::make_reverse_iterator(rename), calls.rend(), [&](const std::string& call) {
        return call.find(source) != std::string::npos && (call.rfind("linkat", 0) == 0 || call.rfind("openat", 0) == 0);
    });
    ASSERT_NE(made, calls.rend()) << readFile(log);
    const int fd = descriptorOf(*made);
    auto opened = std::find_if(made, calls.rend(), [&](const std::string& call) {
        return call.rfind("openat", 0) == 0 && descriptorOf(call) == fd;
    });
    ASSERT_NE(opened, calls.rend()) << readFile(log);
    const bool synced = std::any_of(opened.base(), rename, [&](const std::string& call) {
        return (call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0) && std::atoi(call.c_str() + call.find('(') + 1) == fd;
    });
    EXPECT_TRUE(synced) << readFile(log);
}
