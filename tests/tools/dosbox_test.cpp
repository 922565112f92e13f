// The bridge with the real DOSBox (headless, through SDL's dummy drivers) and
// the stand-in game, which logs to KELVRUN.LOG the name it was started under
// and the command tail DOS gave it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/dosfiles.h"
#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tools/bridge/listener.h"

namespace {

struct DosboxFixture {
    TempDir root;
    std::filesystem::path game;
    std::filesystem::path tmp = root.path / "tmp";

    explicit DosboxFixture(const std::string& gameFolder = "game") : game(root.path / gameFolder) {
        std::filesystem::create_directories(game);
        std::filesystem::create_directories(tmp);
        std::filesystem::create_directories(root.path / "home");
        const std::string standin = readFile(buildDir() / "standin.com");
        writeFile(game / "DOOM2.EXE", standin);
        writeFile(game / "SERSETUP.EXE", standin);
    }

    ToolRun run(const std::string& line, EnvChanges env = {}) const {
        EnvChanges all = {
            // The stand-in is no MZ program: DOSBox runs it only when named.
            {"KELV_ENGINE", "dosbox"},
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"KELV_BRIDGE_VERBOSE", std::nullopt},
            // A two-player line here is about what DOS runs: no call first,
            // which would tell the other side this side's game.
            {"KELV_CALL", "no"},
            {"TMPDIR", tmp.string()},
            // DOSBox keeps its own settings under HOME; the test's are its own.
            {"HOME", (root.path / "home").string()},
        };
        all.insert(all.end(), env.begin(), env.end());
        return runTool({(buildDir() / "bridge").string(), "/C", line}, game, all);
    }

    std::string log() const { return readFile(game / "KELVRUN.LOG"); }
};

// Why the real DOSBox runs cannot be made here, if they cannot.
std::optional<std::string> missingForDosbox() {
    const char* named = std::getenv("KELV_DOSBOX");
    const std::string program = named != nullptr && *named != '\0' ? named : "dosbox";
    const bool found =
        program.find('/') != std::string::npos ? std::filesystem::exists(program) : findOnPath(program).has_value();
    if (!found) return "DOSBox is not installed: the real DOSBox runs are skipped";
    if (!std::filesystem::exists(buildDir() / "standin.com"))
        return "standin.com was not built (nasm is missing): the real DOSBox runs are skipped";
    return std::nullopt;
}

const char* const batchFile = "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n";
const char* const twoPlayerBatchFile = "@echo off\r\nSERSETUP.EXE @kelv.drf < NUL\r\n";

TEST(Dosbox, RunsTheGameAndBatchFiles) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    // The two-player launch waits for the call on a null-modem cable.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    DosboxFixture dosbox;
    writeFile(dosbox.game / "X.BAT", batchFile);
    writeFile(dosbox.game / "~kelv~.bat", twoPlayerBatchFile);

    // One folder for all runs: each adds its line to the log. The tail is
    // what DOS makes of the line: the redirection gone, the blank before the
    // first parameter kept.
    struct Step {
        const char* name;
        const char* line;
        const char* logged;
        const char* said;
        bool called;  // the other side of the cable calls, and stays on
    };
    const Step steps[] = {
        {"the game alone", "DOOM2.EXE", "C:\\DOOM2.EXE|\r\n", "", false},
        {"a batch file", "X.BAT", "C:\\DOOM2.EXE| @kelv.drf\r\n", "", false},
        {"the launch batch file of a two-player game", "~kelv~.bat", "C:\\SERSETUP.EXE| @kelv.drf\r\n",
         "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n", true},
    };
    std::string expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::thread otherSide;
        int hangUp[2];
        ASSERT_EQ(pipe2(hangUp, O_CLOEXEC), 0);
        if (step.called) {
            otherSide = std::thread([&hangUp] {
                const int fd = connectWithin("127.0.0.1", 2342, 20, [] {});
                pollfd done{hangUp[0], POLLIN, 0};
                while (poll(&done, 1, -1) < 0 && errno == EINTR) {
                }
                if (fd >= 0) close(fd);
            });
        }

        const ToolRun run = dosbox.run(step.line);
        close(hangUp[1]);
        if (otherSide.joinable()) otherSide.join();
        close(hangUp[0]);

        expected += step.logged;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, step.said);
        EXPECT_EQ(dosbox.log(), expected);
        EXPECT_TRUE(std::filesystem::is_empty(dosbox.tmp));
    }
}

TEST(Dosbox, CommandLineReachesDosAsText) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    struct Case {
        const char* name;
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"shell syntax in the parameters", "doom2.exe 100% $(touch PWNED) `touch PWNED` ; touch PWNED &",
         "C:\\DOOM2.EXE| 100% $(touch PWNED) `touch PWNED` ; touch PWNED &\r\n"},
        // DOS finds no program "x.bat;" and runs nothing; the host neither.
        {"a second command after a batch file", "x.bat; touch PWNED", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosboxFixture dosbox;
        writeFile(dosbox.game / "X.BAT", batchFile);

        const ToolRun run = dosbox.run(c.line);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(dosbox.log(), c.logged);
        for (const char* name : {"PWNED", "pwned"}) {
            EXPECT_FALSE(std::filesystem::exists(dosbox.game / name));
            EXPECT_FALSE(std::filesystem::exists(dosbox.root.path / name));
        }
    }
}

TEST(Dosbox, RunsInAFolderWithAnyName) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    DosboxFixture dosbox("game \"dir\" 'with' 50% $HOME; & blanks");

    const ToolRun run = dosbox.run("doom2.exe -warp 7");

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dosbox.log(), "C:\\DOOM2.EXE| -warp 7\r\n");
}

TEST(Dosbox, FailedStartIsOneLine) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    DosboxFixture dosbox;

    const ToolRun run = dosbox.run("DOOM2.EXE", {{"SDL_VIDEODRIVER", "no-such-video-driver"}});

    EXPECT_NE(run.status, 0);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("bridge: DOSBox could not run: ", 0), 0u) << run.err;
    EXPECT_EQ(dosbox.log(), "");
}

// The user's DOSBox configuration (the one DOSBox reads under HOME) is in
// force inside DOSBox, KELV_DOSBOX_CONF after it; their [autoexec] lines
// are not run, so drive C stays the game folder. DOSBox's MEM shows the
// memory size either sets.
TEST(Dosbox, UserConfigurationIsInForce) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    struct Case {
        const char* name;
        bool extra;
        const char* extended;
    };
    const Case cases[] = {
        {"the user's", false, "1856 Kb free extended memory"},
        {"KELV_DOSBOX_CONF over the user's", true, "3904 Kb free extended memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosboxFixture dosbox;
        std::filesystem::create_directories(dosbox.root.path / "home" / ".dosbox");
        std::filesystem::create_directories(dosbox.root.path / "elsewhere");
        const std::string autoexec = "[autoexec]\nmount c \"" + (dosbox.root.path / "elsewhere").string() + "\"\n";
        writeFile(dosbox.root.path / "home" / ".dosbox" / "dosbox-0.74-3.conf", "[dosbox]\nmemsize=3\n" + autoexec);
        writeFile(dosbox.root.path / "extra.conf", "[dosbox]\nmemsize=5\n" + autoexec);
        EnvChanges env;
        if (c.extra) env.push_back({"KELV_DOSBOX_CONF", (dosbox.root.path / "extra.conf").string()});

        const ToolRun run = dosbox.run("mem > mem.txt", env);

        EXPECT_EQ(run.status, 0) << run.err;
        const std::string mem = readFile(dosbox.game / "MEM.TXT");
        EXPECT_NE(mem.find(c.extended), std::string::npos) << mem;
        EXPECT_TRUE(std::filesystem::is_empty(dosbox.root.path / "elsewhere"));
    }
}

// The user's [autoexec], however its header is written, never runs: what
// DOSBox 0.74 reads as that section is left out, in the real DOSBox.
TEST(Dosbox, UserAutoexecNeverRuns) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    const char* const headers[] = {"[autoexec]", "\f[autoexec]", "\t[AutoExec] now\r"};
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        DosboxFixture dosbox;
        std::filesystem::create_directories(dosbox.root.path / "home" / ".dosbox");
        std::filesystem::create_directories(dosbox.root.path / "elsewhere");
        writeFile(dosbox.root.path / "home" / ".dosbox" / "dosbox-0.74-3.conf",
                  "[dosbox]\nmemsize=3\n" + std::string(header) + "\nmount c \"" +
                      (dosbox.root.path / "elsewhere").string() + "\"\n");

        const ToolRun run = dosbox.run("mem > mem.txt");

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(readFile(dosbox.game / "MEM.TXT").find("1856 Kb free extended memory"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(dosbox.root.path / "elsewhere"));
    }
}

// The names the program lists for long-named WADs are the ones DOSBox
// opens: the stand-in game opens each -FILE name and notes what it read.
TEST(Dosbox, ListedWadNamesOpenTheirFiles) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    DosboxFixture dosbox;
    // Two long names with the same first six letters, one with a blank,
    // one that differs from another only in case.
    const std::vector<std::string> wads = {"eviternity.wad", "eviternal maps.wad", "my maps.wad",
                                           "MIXED3.WAD",     "Mixed3.Wad",         "plain.wad"};
    for (const std::string& wad : wads) writeFile(dosbox.game / wad, "PWAD " + wad + "\n");

    dosSetDirectory(dosbox.game.string());
    std::vector<std::string> listed;
    DosFindState state;
    for (bool more = dosFindFirst("*.WAD", 0, &state); more; more = dosFindNext(&state)) listed.push_back(state.name);
    ASSERT_EQ(listed.size(), wads.size());
    std::string response = "-FILE ";
    for (const std::string& name : listed) response += name + " ";
    writeFile(dosbox.game / "kelv.drf", response + "\r\n-NOJOY\r\n");

    const ToolRun run = dosbox.run("doom2.exe @kelv.drf");

    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected = "C:\\DOOM2.EXE| @kelv.drf\r\n";
    for (const std::string& name : listed) {
        const std::string host = std::filesystem::path(dosHostPath(name.c_str())).filename().string();
        expected += name + "=PWAD " + host.substr(0, 11) + "\r\n";
    }
    EXPECT_EQ(dosbox.log(), expected);
    // Each listed name is a file of its own.
    std::vector<std::string> hosts;
    for (const std::string& name : listed) hosts.push_back(dosHostPath(name.c_str()));
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(std::unique(hosts.begin(), hosts.end()), hosts.end());
}

// A DOSBox with the stand-in driver that the test starts itself, without
// this program, at the other end of the modem: both drivers link as
// before, each gets the other's response file, and this side says that
// the other could not be checked.
TEST(Dosbox, PlainDosboxModemAtTheOtherEndLinks) {
    if (const auto missing = missingForDosbox()) GTEST_SKIP() << *missing;
    const std::filesystem::path driver = buildDir() / "standin_driver.com";
    if (!std::filesystem::exists(driver)) GTEST_SKIP() << "standin_driver.com was not built (nasm is missing)";
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* what;
        const char* plainResponse;
        const char* plainSerial;
        const char* ourResponse;
        const char* plainHears;  // the start of what the plain driver got
    } cases[] = {
        {"it answers this side's dial", "-COM1\r\n-ANSWER\r\n", "modem listenport:2342", "-COM1\r\n-DIAL 127.0.0.1\r\n",
         "-COM1\r\n-DIAL 127.0.0.1:"},
        {"it dials this side, which waits", "-COM1\r\n-DIAL 127.0.0.1:2342\r\n", "modem listenport:0",
         "-COM1\r\n-ANSWER\r\n", "-COM1\r\n-ANSWER\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DosboxFixture ours;
        writeFile(ours.game / "SERSETUP.EXE", readFile(driver));
        writeFile(ours.game / "~kelv~.bat", twoPlayerBatchFile);
        writeFile(ours.game / "kelv.drf", c.ourResponse);
        TempDir plain;
        std::filesystem::create_directories(plain.path / "game");
        std::filesystem::create_directories(plain.path / "home");
        writeFile(plain.path / "game" / "SERSETUP.EXE", readFile(driver));
        writeFile(plain.path / "game" / "KELV.DRF", c.plainResponse);
        writeFile(plain.path / "dosbox.conf",
                  "[sdl]\nfullscreen=false\nwaitonerror=false\n[cpu]\ncycles=max\n"
                  "[serial]\nserial1=" +
                      std::string(c.plainSerial) + "\n[autoexec]\nmount c \"" + (plain.path / "game").string() +
                      "\"\nc:\nSERSETUP.EXE @KELV.DRF\nexit\n");
        ToolRun plainRun;
        std::thread plainDosbox([&] {
            plainRun = runTool(
                {"dosbox", "-conf", (plain.path / "dosbox.conf").string()}, plain.path / "game",
                {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", (plain.path / "home").string()}},
                90);
        });
        const ToolRun run = ours.run("~kelv~.bat", {{"KELV_CALL", std::nullopt}});
        plainDosbox.join();

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The other side could not be checked: it does not answer as this program.\n");
        EXPECT_EQ(plainRun.status, 0) << plainRun.err;
        EXPECT_EQ(readFile(ours.game / "KELVLINK.LOG"), "linked\r\n");
        EXPECT_EQ(readFile(plain.path / "game" / "KELVLINK.LOG"), "linked\r\n");
        EXPECT_EQ(readFile(ours.game / "KELVPEER.LOG"), c.plainResponse);
        const std::string heard = readFile(plain.path / "game" / "KELVPEER.LOG");
        EXPECT_EQ(heard.rfind(c.plainHears, 0), 0u) << heard;
    }
}

}  // namespace
