// Real games on a native engine: the real program in tmux, its launches run
// by the bridge with KELV_ENGINE=chocolate-doom (so through kelv-engine),
// the engine headless on Freedoom's DOOM II IWAD. The settings are made with the menu's keys; kelv.prm makes the
// engine record a demo of a vanilla size limit, which ends the run by
// itself after a few seconds, and write the levels it finished; the test
// reads the demo's header, those statistics and the engine's output, which
// stays in the terminal.
//
// Every test here runs in a network namespace of its own with only the
// loopback interface: an engine that cannot connect asks a master server
// on the internet, which must never be reached from a test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/config.h"
#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/terminal/doomfiles.h"
#include "tests/terminal/gamefolders.h"
#include "tests/terminal/tmuxsession.h"

namespace {

// Whether a socket of this network namespace is bound to this UDP port.
bool udpPortInUse(int port) {
    char local[8];
    std::snprintf(local, sizeof local, ":%04X", port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address;
        fields >> slot >> address;
        if (address.size() > 5 && address.compare(address.size() - 5, 5, local) == 0) return true;
    }
    return false;
}

class NativeGames : public testing::Test {
protected:
    std::string engine;

    void SetUp() override {
        if (const std::string missing = missingForNativeGames(); !missing.empty()) GTEST_SKIP() << missing;
        engine = installedEngine("chocolate-doom");
        std::string why = enterOwnNetworkNamespace();
        if (!why.empty()) GTEST_SKIP() << why;
    }

    // Runs the engine itself (not through the program) in the folder.
    void runEngineDirectly(const std::string& dir, const std::string& arguments) {
        std::string command = "cd '" + dir + "' && HOME='" + dir + "/home'" +
                              " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + engine +
                              " -iwad doom2.wad -gameversion 1.666 " + arguments + " >fixture.log 2>&1";
        std::system(command.c_str());
    }

    // A saved game of the PWAD's MAP07, made by the engine itself: a demo
    // that asks it to save, played back. The engine quits after a demo
    // only when it shows no ENDOOM screen, which its settings then say.
    void engineSavedGame(const std::string& dir, const std::string& wad, int slot, const std::string& dosName) {
        std::filesystem::create_directories(dir + "/home/.local/share/chocolate-doom");
        writeFile(dir + "/home/.local/share/chocolate-doom/chocolate-doom.cfg", "show_endoom 0\n");
        writeFile(dir + "/saving.lmp", savingDemo(3, 7, slot));
        runEngineDirectly(dir, "-file '" + wad + "' -playdemo saving -savedir fixture-saves");
        std::filesystem::rename(dir + "/fixture-saves/doomsav" + std::to_string(slot) + ".dsg", dir + "/" + dosName);
        std::filesystem::remove_all(dir + "/fixture-saves");
        std::filesystem::remove(dir + "/saving.lmp");
    }
};

struct OnePlayerCase {
    const char* name;
    // tmux key names, typed on the menu before F1: with F1 no more than the
    // 15 that the PC's keyboard buffer holds.
    const char* keys;
    const char* response;  // what the program writes in kelv.drf before kelv.prm
    int skill, map;        // the recorded game (skill from 0)
    bool respawn, fast, noMonsters;
    const char* turbo;     // the engine's turbo line, "" for none
    const char* pwadFile;  // the PWAD in the folder, by its name on disk
    bool pwad;             // it is tagged: the engine loads it
    bool savedGame;        // a saved game of the PWAD's MAP07 is loaded
};

// clang-format off
const OnePlayerCase onePlayerCases[] = {
    {"FirstRunSettings", "", "-WARP 1\r\n-SKILL 1\r\n", 0, 1, 0, 0, 0, "", "Mixed3.Wad", false, false},
    {"NightmareRespawnFastOnMap17", "5 r f w Right Enter", "-WARP 17\r\n-SKILL 5\r\n-RESPAWN\r\n-FAST\r\n", 4, 17,
     1, 1, 0, "", "Mixed3.Wad", false, false},
    // Fast monsters mean nothing without monsters.
    {"NoMonstersWithTurbo", "3 n f F7 1 5 0 Enter", "-WARP 1\r\n-SKILL 3\r\n-NOMONSTERS\r\n-TURBO 150\r\n", 2, 1, 0,
     0, 1, "turbo scale: 150%", "Mixed3.Wad", false, false},
    // A one-player game takes nothing of the two-player settings.
    {"DeathmatchAndTimerStayOutOfOnePlayer", "t a F6 5 Enter", "-WARP 1\r\n-SKILL 1\r\n", 0, 1, 0, 0, 0, "",
     "Mixed3.Wad", false, false},
    {"TaggedPwadReplacesMap07", "F4 Enter 4 w Down Down Down Down Down Down Enter",
     "-WARP 7\r\n-SKILL 4\r\n-FILE MIXED3.WAD \r\n", 3, 7, 0, 0, 0, "", "Mixed3.Wad", true, false},
    // The warp says MAP01: only the saved game can bring the player to
    // the PWAD's MAP07, which then ends. The PWAD's long name is listed as
    // DOSBox's alias of it.
    {"SavedGameLoadsWithLongNamedPwad", "F4 Enter g Down Down Down Enter",
     "-LOADGAME 2\r\n-WARP 1\r\n-SKILL 1\r\n-FILE EXITAT~1.WAD \r\n", 0, 0, 0, 0, 0, "", "Exit At Once.wad", true,
     true},
};
// clang-format on

class NativeOnePlayer : public NativeGames, public testing::WithParamInterface<OnePlayerCase> {};

TEST_P(NativeOnePlayer, PlaysTheMenusSettings) {
    const OnePlayerCase& c = GetParam();
    TmuxSession session;
    ASSERT_TRUE(prepareNativeFolder(session));
    // The program lists the file as MIXED3.WAD; the engine must open it by
    // its name on disk.
    writeFile(session.dir + "/" + c.pwadFile, levelEndingWad("MAP07"));
    if (c.savedGame) engineSavedGame(session.dir, c.pwadFile, 2, "DOOMSAV2.DSG");
    startOnNative(session);
    Deadline deadline(60);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();

    if (*c.keys) session.keys(c.keys);
    session.keys("F1");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(session);

    EXPECT_EQ(session.record("kelv.drf"), std::string(c.response) + kelvPrm);
    std::string output = terminalHistory(session);
    std::optional<DemoHeader> demo = demoHeader(session.record("demo.lmp"));
    ASSERT_TRUE(demo) << output;
    EXPECT_EQ(demo->version, 106);  // v1.666
    EXPECT_EQ(demo->deathmatch, 0);
    EXPECT_EQ(demo->playersInGame, 1);
    EXPECT_EQ(demo->consolePlayer, 0);
    // A saved game is loaded only once the recording has begun, so the
    // header holds nothing of it.
    if (!c.savedGame) {
        EXPECT_EQ(demo->skill, c.skill);
        EXPECT_EQ(demo->episode, 1);
        EXPECT_EQ(demo->map, c.map);
        // The engine notes a switch as where it stands on its command
        // line: any number but 0 means on.
        EXPECT_EQ(demo->respawn != 0, c.respawn);
        EXPECT_EQ(demo->fast != 0, c.fast);
        EXPECT_EQ(demo->noMonsters != 0, c.noMonsters);
        EXPECT_TRUE(contains(
            output, "startskill " + std::to_string(c.skill) + "  deathmatch: 0  startmap: " + std::to_string(c.map)))
            << output;
    }
    EXPECT_TRUE(contains(output, "player 1 of 1 (1 nodes)")) << output;
    EXPECT_TRUE(contains(output, "Emulating the behavior of the 'Doom 1.666' executable.")) << output;
    EXPECT_FALSE(contains(output, "Levels will end after")) << output;
    if (*c.turbo) EXPECT_TRUE(contains(output, c.turbo)) << output;
    else EXPECT_FALSE(contains(output, "turbo scale")) << output;
    EXPECT_EQ(contains(output, std::string(" adding ") + c.pwadFile), c.pwad) << output;
    // The PWAD's MAP07 ends by itself; no level of Freedoom's does.
    std::string stats = session.record("stats.txt");
    EXPECT_EQ(contains(stats, "MAP07"), c.pwad) << stats;

    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, NativeOnePlayer, testing::ValuesIn(onePlayerCases),
                         [](const testing::TestParamInfo<OnePlayerCase>& info) { return info.param.name; });

// A new player's first game: a fresh HOME, an empty game folder but for
// kelv.prm, and the settings from nowhere, the environment or the settings
// file in HOME's configuration folder. The start-up checks pass on the
// engine's stand-ins and Freedoom; F1 plays the menu's skill and level.
struct FirstGameCase {
    const char* name;
    const char* environment;   // KELV_ variables of the run
    const char* settingsFile;  // ~/.config/morvane2/morvane2.conf, null for none
};

const FirstGameCase firstGameCases[] = {
    // The terminal says it has 24-bit colour, as the menu check wants.
    {"NothingSet", "COLORTERM=truecolor", nullptr},
    {"Environment", "KELV_ENGINE=chocolate-doom KELV_COLOURS=24bit KELV_AUDIO_DEVICE=hw:99", nullptr},
    {"SettingsFile", "", "# my settings\nengine = chocolate-doom\ncolours = 24bit\naudio_device = hw:99\n"},
};

class FirstGame : public NativeGames, public testing::WithParamInterface<FirstGameCase> {};

TEST_P(FirstGame, NeedsNothingButTheMenu) {
    const FirstGameCase& c = GetParam();
    TmuxSession session;
    for (const char* made : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::remove((session.dir + "/" + made).c_str());
    const std::string home = session.dir + "/home";
    mkdir(home.c_str(), 0700);
    mkdir((session.dir + "/tmp").c_str(), 0700);
    writeFile(session.dir + "/kelv.prm", kelvPrm);
    if (c.settingsFile) {
        std::filesystem::create_directories(home + "/.config/morvane2");
        writeFile(home + "/.config/morvane2/morvane2.conf", c.settingsFile);
    }
    session.errorsInPane = true;
    std::string unset = "-u COMSPEC -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u DOOMWADDIR -u DOOMWADPATH -u COLORTERM";
    for (const SettingKey& key : settingKeys()) unset += std::string(" -u ") + key.variable;
    session.start(unset + " " + c.environment + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home +
                  " TMPDIR=" + session.dir + "/tmp");
    Deadline deadline(60);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << terminalHistory(session);

    session.keys("2 w Right Enter F1");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(session);
    EXPECT_EQ(session.record("kelv.drf"), std::string("-WARP 17\r\n-SKILL 2\r\n") + kelvPrm);
    std::optional<DemoHeader> demo = demoHeader(session.record("demo.lmp"));
    ASSERT_TRUE(demo) << terminalHistory(session);
    EXPECT_EQ(demo->version, 106);
    EXPECT_EQ(demo->skill, 1);
    EXPECT_EQ(demo->map, 17);
    EXPECT_TRUE(contains(terminalHistory(session), "freedoom2.wad")) << terminalHistory(session);
    // The stand-ins are the DOS's, not files: the folder still has none.
    for (const char* name : {"doom2.exe", "DOOM2.EXE", "doom2.wad", "DOOM2.WAD", "SERSETUP.EXE"})
        EXPECT_FALSE(std::filesystem::exists(session.dir + "/" + name)) << name;

    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
    // Back in the terminal: the start-up lines read as with the DOS files.
    EXPECT_TRUE(contains(terminalHistory(session), startUpLines)) << terminalHistory(session);
}

INSTANTIATE_TEST_SUITE_P(FromNothing, FirstGame, testing::ValuesIn(firstGameCases),
                         [](const testing::TestParamInfo<FirstGameCase>& info) { return info.param.name; });

// crispy-doom as the engine. Its demos have no size limit, so its run does
// not end by itself: once the engine is on the PWAD's MAP07 it is killed,
// and the program goes on to its prompt all the same.
TEST_F(NativeGames, CrispyDoomPlaysTheTaggedPwad) {
    if (installedEngine("crispy-doom").empty()) GTEST_SKIP() << "crispy-doom is not installed";
    TmuxSession session;
    ASSERT_TRUE(prepareNativeFolder(session, ""));
    writeFile(session.dir + "/Exit At Once.wad", levelEndingWad("MAP07"));
    startOnNative(session, "crispy-doom");
    Deadline deadline(60);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();

    session.keys("F4 Enter 2 w Down Down Down Down Down Down Enter F1");
    ASSERT_TRUE(session.waitFor(
        [&](const PaneScreen&) { return contains(terminalHistory(session), "P_SetupLevel: MAP07 (Exit At Once.wad)"); },
        deadline.secondsLeft()))
        << terminalHistory(session);
    EXPECT_EQ(session.record("kelv.drf"), "-WARP 7\r\n-SKILL 2\r\n-FILE EXITAT~1.WAD \r\n");
    std::string output = terminalHistory(session);
    EXPECT_TRUE(contains(output, "Crispy Doom")) << output;
    EXPECT_TRUE(contains(output, "Emulating the behavior of the 'Doom 1.666' executable.")) << output;

    // The program, then kelv-engine in the bridge's place, then the engine.
    pid_t engine = firstChild(firstChild(session.programPid()));
    ASSERT_GT(engine, 0);
    kill(engine, SIGKILL);
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(session);
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
}

// A game saved in the engine replaces the game folder's saved game of that
// slot, and the program's saved-game chooser shows it when it starts again.
// The engine saves because the demo it plays asks it to.
TEST_F(NativeGames, GameSavedInTheEngineShowsNextTime) {
    TmuxSession session;
    ASSERT_TRUE(prepareNativeFolder(session, "-playdemo saving\r\n"));
    writeFile(session.dir + "/Mixed3.Wad", levelEndingWad("MAP07"));
    writeFile(session.dir + "/saving.lmp", savingDemo(3, 7, 4));
    std::string oldGame = "OLD GAME";
    oldGame.resize(24, '\0');
    writeFile(session.dir + "/DOOMSAV4.DSG", oldGame + "saved in DOS");
    // After the demo the engine quits, unless it shows its ENDOOM screen.
    std::filesystem::create_directories(session.dir + "/home/.local/share/chocolate-doom");
    writeFile(session.dir + "/home/.local/share/chocolate-doom/chocolate-doom.cfg", "show_endoom 0\n");
    startOnNative(session);
    Deadline deadline(60);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();

    session.keys("F4 Enter F1");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(session);
    std::string saved = session.record("DOOMSAV4.DSG");
    EXPECT_EQ(saved.substr(0, 9), std::string("NET GAME\0", 9)) << terminalHistory(session);
    EXPECT_GT(saved.size(), 100u);
    EXPECT_FALSE(std::filesystem::exists(session.dir + "/doomsav4.dsg"));
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();

    session.tmux("kill-session -t kelv");
    std::filesystem::remove(session.dir + "/exit.code");
    startOnNative(session);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();
    session.keys("g");
    EXPECT_TRUE(session.waitForText("NET GAME", deadline.secondsLeft())) << session.capture().all();
    EXPECT_FALSE(contains(session.capture().all(), "OLD GAME")) << session.capture().all();
    session.keys("Escape");
    ASSERT_TRUE(
        session.waitFor([](const PaneScreen& s) { return !contains(s.all(), "NET GAME"); }, deadline.secondsLeft()))
        << session.capture().all();
    session.literal("q");
    ASSERT_TRUE(session.waitForText("(key for DOS)", deadline.secondsLeft())) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
}

// Two copies of the program on one machine: one waits for the call, the
// other dials 127.0.0.1 (or ::1) from its phone list. Both engines join one
// game, the waiting side's, and end by themselves.
struct TwoPlayerCase {
    const char* name;
    const char* keys;      // the waiting side's settings, after Two Player
    const char* response;  // its kelv.drf between -SKILL and -COM1
    int deathmatch;        // the recorded game's mode
    const char* timer;     // the engine's time-limit line, "" for none
    int port;              // KELV_PORT of both sides
    const char* game;      // what both launch screens say will be played
    // The phone list's number; the engines' datagrams to ::1 go through
    // both kelv-engines' relays.
    const char* number = "127.0.0.1";
};

const TwoPlayerCase twoPlayerCases[] = {
    {"Deathmatch2WithTimer", "a 4 F6 5 Enter", "-SKILL 4\r\n-ALTDEATH\r\n-DEATHMATCH\r\n-TIMER 5\r\n", 2,
     "Levels will end after 5 minutes.", 2342, "deathmatch 2.0, Ultra-violence, MAP01, timer 5 min"},
    {"Deathmatch", "e 4", "-SKILL 4\r\n-DEATHMATCH\r\n", 1, "", 2342, "deathmatch, Ultra-violence, MAP01"},
    // The number has no port: it is called on KELV_PORT.
    {"CooperativeOnAnotherPort", "c 4", "-SKILL 4\r\n", 0, "", 2400, "cooperative, Ultra-violence, MAP01"},
    {"CooperativeOverIpv6", "c 4", "-SKILL 4\r\n", 0, "", 2342, "cooperative, Ultra-violence, MAP01", "[::1]"},
};

class NativeTwoPlayers : public NativeGames, public testing::WithParamInterface<TwoPlayerCase> {};

TEST_P(NativeTwoPlayers, JoinOneGame) {
    const TwoPlayerCase& c = GetParam();
    TmuxSession waiting, dialling;
    ASSERT_TRUE(prepareNativeFolder(waiting));
    ASSERT_TRUE(prepareNativeFolder(dialling));
    writeFile(dialling.dir + "/modem.num", std::string("This machine\r\n") + c.number + "\r\n\r\n");
    const std::string port = "KELV_PORT=" + std::to_string(c.port);
    startOnNative(waiting, "chocolate-doom", port);
    startOnNative(dialling, "chocolate-doom", port);
    Deadline deadline(60);
    ASSERT_TRUE(waiting.waitFor(menuWaiting, deadline.secondsLeft())) << waiting.capture().all();
    ASSERT_TRUE(dialling.waitFor(menuWaiting, deadline.secondsLeft())) << dialling.capture().all();

    // Waiting for the call is the first-run modem mode.
    waiting.keys(std::string("t ") + c.keys + " F2");
    // It waits for the call before its engine starts.
    auto waitsForTheCall = [&](const PaneScreen&) {
        return contains(terminalHistory(waiting), "Waiting for a call on port " + std::to_string(c.port));
    };
    ASSERT_TRUE(waiting.waitFor(waitsForTheCall, deadline.secondsLeft())) << terminalHistory(waiting);
    // Two players, cooperative, skill 1, dialling the phone list's entry.
    dialling.keys("t d Enter F2");
    // The engine says this once its server is up.
    auto serverUp = [&](const PaneScreen&) {
        return contains(terminalHistory(waiting), "D_InitNetGame: Connected to local server");
    };
    ASSERT_TRUE(waiting.waitFor(serverUp, deadline.secondsLeft())) << terminalHistory(waiting);
    EXPECT_TRUE(udpPortInUse(c.port));

    ASSERT_TRUE(waiting.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(waiting);
    ASSERT_TRUE(dialling.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(dialling);

    EXPECT_EQ(waiting.record("kelv.drf"), std::string("-WARP 1\r\n") + c.response + "-COM1\r\n-ANSWER\r\n" + kelvPrm);
    EXPECT_EQ(dialling.record("kelv.drf"),
              std::string("-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL ") + c.number + "\r\n" + kelvPrm);
    struct Side {
        TmuxSession& session;
        int player;
    };
    for (const Side& side : {Side{waiting, 0}, Side{dialling, 1}}) {
        std::string output = terminalHistory(side.session);
        std::optional<DemoHeader> demo = demoHeader(side.session.record("demo.lmp"));
        ASSERT_TRUE(demo) << output;
        EXPECT_EQ(demo->skill, 3) << output;
        EXPECT_EQ(demo->map, 1);
        EXPECT_EQ(demo->deathmatch, c.deathmatch);
        EXPECT_EQ(demo->playersInGame, 2);
        EXPECT_EQ(demo->consolePlayer, side.player);
        EXPECT_TRUE(contains(output, "player " + std::to_string(side.player + 1) + " of 2 (2 nodes)")) << output;
        // The launch screens said beforehand whose game would be played.
        EXPECT_TRUE(contains(output, std::string(side.player == 0 ? "Your game: " : "Your friend's game: ") + c.game))
            << output;
        EXPECT_TRUE(contains(output, "Link: ")) << output;
        if (side.player == 1) {
            EXPECT_TRUE(contains(output, "the game plays your friend's settings, as the first player's.")) << output;
        }
        if (*c.timer) EXPECT_TRUE(contains(output, c.timer)) << output;
        else EXPECT_FALSE(contains(output, "Levels will end after")) << output;
    }
    for (TmuxSession* session : {&waiting, &dialling}) {
        session->keys("Escape");
        ASSERT_TRUE(session->waitForExit(deadline.secondsLeft())) << session->capture().all();
        EXPECT_EQ(session->exitCode(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NativeTwoPlayers, testing::ValuesIn(twoPlayerCases),
                         [](const testing::TestParamInfo<TwoPlayerCase>& info) { return info.param.name; });

// "Already connected" starts nothing, with one line saying why; a number
// nobody answers ends with the engine's own message. The program goes on
// to its prompt both times.
TEST_F(NativeGames, TwoPlayerGamesThatCannotConnect) {
    TmuxSession session;
    ASSERT_TRUE(prepareNativeFolder(session));
    writeFile(session.dir + "/modem.num", "Nobody\r\n127.0.0.1:9\r\n\r\n");
    startOnNative(session);
    Deadline deadline(60);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();

    session.keys("t l F2");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(session);
    std::string screen = session.capture().all();
    EXPECT_TRUE(contains(screen,
                         "Building response file...\n(adding kelv.prm...)\n"
                         "kelv-engine: \"Already connected\" has no native meaning: wait for call or dial\n"
                         "\n" +
                             std::string(returnPrompt)))
        << screen;

    session.keys("Space");
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();
    session.keys("d Enter F2");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << terminalHistory(session);
    // Nobody answers: one line says so, and the engine, which would then
    // ask its master server on the internet, is not started.
    const std::string history = terminalHistory(session);
    EXPECT_TRUE(contains(history,
                         "Calling 127.0.0.1:9...\nNobody answers at 127.0.0.1 (port 9) after 10 s: check the "
                         "number, and that your friend is waiting for the call; the game was not started\n"))
        << history;
    EXPECT_FALSE(contains(history, "No response from server")) << history;

    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
}

}  // namespace
