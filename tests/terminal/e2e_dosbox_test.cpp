// The game for real: kelv in tmux with no COMSPEC, so the DOSBox bridge
// next to it runs the launches, headless, in a folder where the stand-in
// game (standin.com as DOOM2.EXE and SERSETUP.EXE) notes in KELVRUN.LOG how
// DOS started it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/terminal/gamefolders.h"
#include "tests/terminal/tmuxsession.h"

namespace {

TEST(RealLaunch, GamesRunInDosboxThroughTheBridge) {
    const std::string standin = buildDir() / "standin.com";
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the real launch in DOSBox is not tried";
    if (!findOnPath("dosbox")) GTEST_SKIP() << "dosbox is not installed: the real launch in DOSBox is not tried";
    if (!isFile(standin))
        GTEST_SKIP() << "no " << standin << " (nasm is needed to build it): the real launch in DOSBox is not tried";
    if (!isFile(buildDir() / "bridge"))
        GTEST_SKIP() << "no DOSBox bridge at " << buildDir().string()
                     << "/bridge: the real launch in DOSBox is not tried";
    // The two-player launch puts a listening modem on COM1.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    TmuxSession session;
    const std::string game = readFile(standin);
    // DOS names have no case: one DOOM2.EXE, the stand-in.
    std::remove((session.dir + "/doom2.exe").c_str());
    writeFile(session.dir + "/DOOM2.EXE", game);
    writeFile(session.dir + "/SERSETUP.EXE", game);
    // DOSBox keeps its own settings under HOME, and the bridge its setup
    // under TMPDIR: the run's own folders, not the user's.
    mkdir((session.dir + "/home").c_str(), 0700);
    mkdir((session.dir + "/tmp").c_str(), 0700);
    session.start(
        "-u COMSPEC -u KELV_BRIDGE -u KELV_DOSBOX KELV_ENGINE=dosbox"
        " KELV_COLOURS=24bit KELV_AUDIO_DEVICE=hw:99 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"
        " HOME=" +
        session.dir + "/home TMPDIR=" + session.dir + "/tmp");
    Deadline deadline(300);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();

    // F1, back to the menu; Two Player, F2, back; F3, then ESC to DOS.
    session.keys("F1");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << session.capture().all();
    session.keys("Space");
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();
    session.literal("t");
    ASSERT_TRUE(
        session.waitFor([](const PaneScreen& s) { return s.at(4, 8).glyph == "\u25A0"; }, deadline.secondsLeft()))
        << session.capture().all();
    // Somebody calls the waiting modem: a plain one.
    std::thread caller([] { callAsPlainPeer(2342, 60); });
    session.keys("F2");
    const bool backAtPrompt = session.waitFor(promptWaiting, deadline.secondsLeft());
    caller.join();
    ASSERT_TRUE(backAtPrompt) << session.capture().all();
    session.keys("Space");
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();
    session.keys("F3");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << session.capture().all();
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();

    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_EQ(session.record("KELVRUN.LOG"),
              "C:\\DOOM2.EXE| @kelv.drf\r\n"
              "C:\\SERSETUP.EXE| @kelv.drf\r\n"
              "C:\\DOOM2.EXE|\r\n")
        << session.capture().all();
    EXPECT_FALSE(isFile(session.dir + "/~kelv~.bat"));
    // F3 writes no response file: this one is the two-player game's.
    EXPECT_EQ(session.record("kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n");
    // Neither the program nor the bridge had anything to complain about;
    // the game that waited for a call said so, on a machine with no router.
    EXPECT_EQ(session.record("stderr.txt"), "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n");
    EXPECT_FALSE(session.record("stty.before").empty());
    EXPECT_EQ(session.record("stty.after"), session.record("stty.before"));

    // What stays on the terminal: the start-up lines and each launch's
    // lines with its prompt, and nothing from DOSBox.
    ASSERT_TRUE(session.waitForText("after the program", deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.capture().all(), std::string("before the program\n") + startUpLines +
                                           "Saving configuration...\n"
                                           "Building response file...\n"
                                           "\n" +
                                           returnPrompt +
                                           "\n"
                                           "Saving configuration...\n"
                                           "Building response file...\n"
                                           // The plain caller is no copy of
                                           // this program.
                                           "The other side could not be checked: it does not answer as this "
                                           "program.\n"
                                           "\n" +
                                           returnPrompt +
                                           "\n"
                                           "Saving configuration...\n"
                                           "\n" +
                                           returnPrompt +
                                           "\n"
                                           "after the program\n");
}

// Two players on one machine, each program in a terminal of its own, its
// launches run by the DOSBox bridge, headless. The stand-in driver (as
// SERSETUP.EXE) links as its response file says and swaps response files
// with the other side: each side keeps what it got in KELVPEER.LOG.
enum class Link { modem, cable };

struct Player {
    TmuxSession session;
    explicit Player(const std::string& driver) { prepareDosboxFolder(session, driver); }
    void start(const std::string& settings) { startOnDosbox(session, settings); }
};

void playTwoPlayers(Link link) {
    if (const std::string missing = missingForDosboxPairs(); !missing.empty())
        GTEST_SKIP() << missing << ": the two-player game is not tried";
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    const std::string driver = readFile(buildDir() / "standin_driver.com");
    Player waiting(driver), calling(driver);
    waiting.start("");
    calling.start(link == Link::cable ? "KELV_LINK=127.0.0.1:2342" : "");
    Deadline deadline(55);
    for (Player* player : {&waiting, &calling})
        ASSERT_TRUE(player->session.waitFor(menuWaiting, deadline.secondsLeft())) << player->session.capture().all();

    // Two Player; wait for the call, or dial the phone list's first entry;
    // or both already connected.
    for (Player* player : {&waiting, &calling}) {
        player->session.literal("t");
        ASSERT_TRUE(player->session.waitFor([](const PaneScreen& s) { return s.at(4, 8).glyph == "\u25A0"; },
                                            deadline.secondsLeft()))
            << player->session.capture().all();
    }
    if (link == Link::cable) {
        for (Player* player : {&waiting, &calling}) player->session.literal("l");
    } else {
        waiting.session.literal("i");
        calling.session.literal("d");
        ASSERT_TRUE(calling.session.waitForText("127.0.0.1", deadline.secondsLeft()))
            << calling.session.capture().all();
        calling.session.keys("Enter");
    }
    for (Player* player : {&waiting, &calling})
        ASSERT_TRUE(player->session.waitFor(menuWaiting, deadline.secondsLeft())) << player->session.capture().all();

    // The side that listens goes first; the other finds it there.
    waiting.session.keys("F2");
    calling.session.keys("F2");
    for (Player* player : {&waiting, &calling})
        ASSERT_TRUE(player->session.waitFor(promptWaiting, deadline.secondsLeft())) << player->session.capture().all();

    const std::string waitingResponse = waiting.session.record("kelv.drf");
    const std::string callingResponse = calling.session.record("kelv.drf");
    if (link == Link::modem) {
        EXPECT_EQ(waitingResponse, "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n");
        EXPECT_EQ(callingResponse, "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL 127.0.0.1\r\n");
    } else {
        EXPECT_EQ(waitingResponse, "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n");
        EXPECT_EQ(callingResponse, waitingResponse);
    }
    // Both sides told each other their game first: the same.
    for (Player* player : {&waiting, &calling}) {
        const std::string said = terminalHistory(player->session);
        EXPECT_NE(said.find("Your game: cooperative, I'm too young to die, MAP01"), std::string::npos) << said;
        EXPECT_NE(said.find("Link: "), std::string::npos) << said;
        EXPECT_EQ(said.find("ESC to hang up"), std::string::npos) << said;
    }
    EXPECT_EQ(waiting.session.record("KELVLINK.LOG"), "linked\r\n") << waiting.session.capture().all();
    EXPECT_EQ(calling.session.record("KELVLINK.LOG"), "linked\r\n") << calling.session.capture().all();
    EXPECT_EQ(calling.session.record("KELVPEER.LOG"), waitingResponse);
    // The dialling driver read a copy whose number is the bridge's relay on
    // loopback, which DOSBox's modem dials; kelv.drf itself is as the
    // program wrote it.
    const std::string peer = waiting.session.record("KELVPEER.LOG");
    if (link == Link::modem) {
        EXPECT_EQ(peer.rfind("-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL 127.0.0.1:", 0), 0u) << peer;
        EXPECT_EQ(peer.find(":2342\r\n"), std::string::npos) << peer;
    } else {
        EXPECT_EQ(peer, callingResponse);
    }

    // Nothing to complain about; the waiting side says on which port it
    // waits (there is no router here to ask), and the cable's caller may
    // have had to wait a moment for the listener, and says so.
    for (Player* player : {&waiting, &calling}) {
        player->session.keys("Escape");
        ASSERT_TRUE(player->session.waitForExit(deadline.secondsLeft())) << player->session.capture().all();
        EXPECT_EQ(player->session.exitCode(), 0);
        const std::string complaints = player->session.record("stderr.txt");
        if (player == &calling && link == Link::cable && !complaints.empty()) {
            EXPECT_EQ(complaints, "bridge: waiting up to 30 s for 127.0.0.1:2342 (KELV_LINK) to listen...\n");
        } else if (player == &waiting) {
            EXPECT_EQ(complaints, "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n");
        } else if (link == Link::modem) {
            EXPECT_EQ(complaints, "Calling 127.0.0.1 on port 2342...\n");
        } else {
            EXPECT_EQ(complaints, "");
        }
    }
}

TEST(RealLaunch, TwoPlayersThroughTheModemPair) { playTwoPlayers(Link::modem); }

TEST(RealLaunch, TwoPlayersThroughTheNullModemCable) { playTwoPlayers(Link::cable); }

}  // namespace

namespace {

// The bridge run through a shell script that notes the terminal's settings
// before and after it, as the program hands them over.
void writeNotingInterpreter(const std::string& dir) {
    const std::string path = dir + "/command.sh";
    writeFile(path, "#!/bin/sh\nstty -g > bridge.before\n" + shellQuoted((buildDir() / "bridge").string()) +
                        " \"$@\"\nstatus=$?\nstty -g > bridge.after\nexit $status\n");
    chmod(path.c_str(), 0755);
}

}  // namespace

// The side of a cable that waits for the call, in a real terminal: ESC gives
// the wait up, the screen says so, DOSBox never starts, and the terminal is
// handed back as it was.
TEST(RealLaunch, EscGivesUpTheWaitForTheCable) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the wait for the call is not tried";
    if (!isFile(buildDir() / "standin.com") || !isFile(buildDir() / "standin_driver.com"))
        GTEST_SKIP() << "the stand-ins were not built (nasm is needed): the wait for the call is not tried";
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    Player waiting(readFile(buildDir() / "standin_driver.com"));
    waiting.session.errorsInPane = true;
    writeNotingInterpreter(waiting.session.dir);
    waiting.start("COMSPEC=" + waiting.session.dir + "/command.sh");
    TmuxSession& session = waiting.session;
    Deadline deadline(50);
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();
    session.literal("t");
    ASSERT_TRUE(
        session.waitFor([](const PaneScreen& s) { return s.at(4, 8).glyph == "\u25A0"; }, deadline.secondsLeft()))
        << session.capture().all();
    session.literal("l");
    ASSERT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << session.capture().all();

    session.keys("F2");
    ASSERT_TRUE(session.waitForText("ESC or Ctrl-C gives up.", deadline.secondsLeft())) << session.capture().all();
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor(promptWaiting, deadline.secondsLeft())) << session.capture().all();

    const std::string said = session.capture().all();
    EXPECT_NE(said.find("Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up."), std::string::npos) << said;
    EXPECT_NE(said.find("You gave up waiting for the call; the game was not started."), std::string::npos) << said;
    EXPECT_EQ(session.record("KELVLINK.LOG"), "");
    EXPECT_FALSE(session.record("bridge.before").empty());
    EXPECT_EQ(session.record("bridge.after"), session.record("bridge.before"));

    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
}
