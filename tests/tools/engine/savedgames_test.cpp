// Saved games on a native engine: the game folder's are there to load, and
// every game saved in the engine reaches the game folder, however the
// engine ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/dosfiles.h"
#include "platform/host/spawn.h"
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
              "doomsav3.dsg=" +
                  slot3 +
                  "\n"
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
    EXPECT_EQ(
        std::filesystem::status(fixture.game / "DOOMSAV2.DSG").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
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
                                               "doomsav.dsg", "doomsav0.dsg", "doomsav3.dsg", "doomsav4.dsg",
                                               "kelv.drf", "readme.txt", "~kelv~.bat"}));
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
                           "kelv-engine: the games the engine saved are kept in " +
                           kept + "\n");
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
    EnvChanges env = {{"KELV_ENGINE", KELV_STANDIN_ENGINE},
                      {"STANDIN_RECORD", fixture.record.string()},
                      {"STANDIN_DO", "save2"},
                      {"TMPDIR", fixture.tmp.string()},
                      // The leak check cannot run under a tracer.
                      {"ASAN_OPTIONS", "detect_leaks=0"}};
    ToolRun run = runTool(
        {strace->string(), "-o", log.string(), "-e", "trace=openat,linkat,fsync,fdatasync,rename,renameat,renameat2",
         kelvEngine().string(), "/C", "~kelv~.bat"},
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
    const std::string source =
        rename->substr(rename->find('"'), rename->find('"', rename->find('"') + 1) - rename->find('"') + 1);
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
        return (call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0) &&
               std::atoi(call.c_str() + call.find('(') + 1) == fd;
    });
    EXPECT_TRUE(synced) << readFile(log);
}

namespace {

const std::string saved6 = "game 6 saved in the engine";

struct WholeCase {
    const char* name;
    const char* steps;
    int status;
    std::string slot2;  // DOOMSAV2.DSG of the game folder afterwards
    bool kept;          // the private folder is kept, with what the engine left
};

const WholeCase wholeCases[] = {
    // Written in place in two parts: copied once closed, never between.
    {"TwoPartsInPlace", "twopart6 await6", 0, "slot two, saved in DOS", false},
    // Killed half-way through writing over slot 2: the good save stays.
    {"KilledHalfWayThrough", "torn2", 128 + SIGKILL, "slot two, saved in DOS", true},
};

class EngineSavesWhole : public testing::TestWithParam<WholeCase> {};

TEST_P(EngineSavesWhole, ReachTheGameFolderOnlyFinished) {
    const WholeCase& c = GetParam();
    SavedFolder fixture;
    ToolRun run = fixture.run("~kelv~.bat", {{"STANDIN_DO", c.steps}});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(readFile(fixture.game / "DOOMSAV2.DSG"), c.slot2);
    if (c.kept) {
        const std::string kept = readFile(fixture.record / "savedir");
        EXPECT_EQ(run.err,
                  "kelv-engine: doomsav2.dsg may be torn: the engine was stopped before it had finished it\n"
                  "kelv-engine: the games the engine saved are kept in " +
                      kept + "\n");
        EXPECT_EQ(readFile(std::filesystem::path(kept) / "doomsav2.dsg"), saved2.substr(0, saved2.size() / 2));
        std::filesystem::remove_all(kept);
    } else {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(fixture.noted("twopart"), "twopart6 never half\n");
        EXPECT_EQ(fixture.noted("awaited"), "await6 copied\n");
        EXPECT_EQ(readFile(fixture.game / "doomsav6.dsg"), saved6);
        EXPECT_TRUE(std::filesystem::is_empty(fixture.tmp));
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, EngineSavesWhole, testing::ValuesIn(wholeCases),
                         [](const testing::TestParamInfo<WholeCase>& info) { return info.param.name; });

// No engine writes a saved game of gigabytes: such a file is left where it
// is, in the game folder or the engine's, and never read whole.
TEST(EngineSaves, BeyondAnySavedGameAreLeftAlone) {
    SavedFolder fixture;
    std::filesystem::resize_file(fixture.game / "doomsav0.dsg", 3ull << 30);
    ToolRun run = fixture.run("~kelv~.bat", {{"STANDIN_DO", "big7"}});
    EXPECT_EQ(run.status, 0);
    const std::string kept = readFile(fixture.record / "savedir");
    EXPECT_EQ(run.err,
              "kelv-engine: doomsav0.dsg is larger than 32 MB, which no saved game is: left alone\n"
              "kelv-engine: doomsav7.dsg is larger than 32 MB, which no saved game is: left alone\n"
              "kelv-engine: the games the engine saved are kept in " +
                  kept + "\n");
    EXPECT_EQ(fixture.noted("saves").find("doomsav0.dsg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(fixture.game / "doomsav7.dsg"));
    std::filesystem::remove_all(kept);
}

// A full TMPDIR: the private folder that could not be filled is not left.
TEST(EngineSaves, FolderThatCannotBeFilledIsNotLeft) {
    SavedFolder fixture;
    fixture.put("doomsav6.dsg", std::string(100000, 's'));
    // Writes past 16 KB fail (the signal they would send is ignored).
    const std::string limited = "trap '' XFSZ; ulimit -f 32; exec \"$0\" /C '~kelv~.bat'";
    ToolRun run = runTool({"sh", "-c", limited, kelvEngine().string()}, fixture.game,
                          {{"KELV_ENGINE", KELV_STANDIN_ENGINE},
                           {"STANDIN_RECORD", fixture.record.string()},
                           {"TMPDIR", fixture.tmp.string()}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("kelv-engine: cannot copy doomsav6.dsg to " + fixture.tmp.string(), 0), 0u) << run.err;
    EXPECT_FALSE(fixture.engineStarted());
    EXPECT_TRUE(std::filesystem::is_empty(fixture.tmp));
}

}  // namespace

namespace {

// This process's environment with these changes, as "NAME=value" entries.
std::vector<std::string> environmentWith(const EnvChanges& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::none_of(changes.begin(), changes.end(), [&](const auto& change) { return change.first == name; }))
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

// Whether the process ends within the seconds, waited for in the kernel.
bool endsWithin(pid_t pid, int seconds) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd end{fd, POLLIN, 0};
    const bool ended = poll(&end, 1, seconds * 1000) == 1;
    close(fd);
    return ended;
}

}  // namespace

// kelv-engine killed while the engine plays: the engine ends with it, and
// the next start for that folder copies back the games the engine had
// finished and removes what the killed run left.
TEST(EngineSaves, LeftByAKilledRunAreTakenBackAtTheNextStart) {
    SavedFolder fixture;
    // Slot 4 cannot take its place while the first run lives.
    std::filesystem::create_directory(fixture.game / "doomsav4.dsg");
    const std::filesystem::path fifo = fixture.root.path / "ready";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int readyFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readyFd, 0);

    ChildSetup setup;
    setup.argv = {kelvEngine().string(), "/C", "~kelv~.bat"};
    setup.directory = fixture.game.string();
    setup.environment = environmentWith({{"KELV_ENGINE", KELV_STANDIN_ENGINE},
                                         {"STANDIN_RECORD", fixture.record.string()},
                                         {"STANDIN_DO", "save4 ready hang"},
                                         {"STANDIN_READY", fifo.string()},
                                         {"TMPDIR", fixture.tmp.string()}});
    setup.inputFromNull = true;
    const Child first = startChild(setup);
    ASSERT_GT(first.pid, 0);
    pollfd ready{readyFd, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 30000), 1) << "the stand-in engine never got ready";
    char line[32] = {};
    ASSERT_GT(read(readyFd, line, sizeof line - 1), 0);
    close(readyFd);
    const pid_t engine = std::atoi(line);
    // kelv-engine has seen the save finished (and failed to copy it back).
    const std::string left = readFile(fixture.record / "savedir");
    const std::filesystem::path finished = std::filesystem::path(left) / ".kelv-finished";
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, left.c_str(), IN_CLOSE_WRITE);
    pollfd noted{watch, POLLIN, 0};
    while (readFile(finished).find("doomsav4.dsg") == std::string::npos) {
        ASSERT_EQ(poll(&noted, 1, 20000), 1) << "kelv-engine never saw the save finished";
        alignas(inotify_event) char events[4096];
        ASSERT_GT(read(watch, events, sizeof events), 0);
    }
    close(watch);

    kill(first.pid, SIGKILL);
    EXPECT_EQ(waitForChild(first.pid), 128 + SIGKILL);
    EXPECT_TRUE(endsWithin(engine, 20)) << "the engine plays on without kelv-engine";
    ASSERT_TRUE(std::filesystem::exists(left));

    std::filesystem::remove(fixture.game / "doomsav4.dsg");
    ToolRun next = fixture.run();
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(readFile(fixture.game / "doomsav4.dsg"), saved4);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::is_empty(fixture.tmp));
}
