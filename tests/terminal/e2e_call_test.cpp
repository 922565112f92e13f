// The call before a two-player game, with real programs in real terminals:
// once the link is up each side tells the other its game, and the launch
// screens say what will be played, the round trip and what differs; what
// would put the game out of step asks "ESC to hang up, any other key to
// play anyway". A peer that is not this program (a DOSBox or an engine the
// test starts in a terminal of its own) connects as it always did, and the
// screen says it could not be checked. Each pair runs in a network
// namespace of its own and ends by itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/terminal/doomfiles.h"
#include "tests/terminal/gamefolders.h"
#include "tests/terminal/tmuxsession.h"

namespace {

const char* const asks = "ESC to hang up, any other key to play anyway";
const char* const unchecked = "The other side could not be checked: it does not answer as this program.";
const char* const peerResponse = "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n";

// Who is on the other end of the program that takes part.
enum class Peer {
    program,       // this program, in a terminal of its own
    plainWaiting,  // a plain peer the test started, which waits for the call
    plainCalling,  // a plain peer the test started, which calls
};

// What a side does once both screens have said their lines: a key, or
// nothing ("").
struct Answers {
    const char* waiting;
    const char* calling;
};

// How the call ends: played, or hung up by one side (and the other told).
enum class Ending { plays, waitingHangsUp, callingHangsUp };

bool waitForHistory(TmuxSession& session, const std::string& text, const Deadline& deadline) {
    return session.waitFor([&](const PaneScreen&) { return contains(terminalHistory(session), text); },
                           deadline.secondsLeft());
}

// A program that has come back from its game, or from a call hung up:
// what its terminal said until then. It returns to the menu with nothing
// it started still running, and quits from there.
std::string backAtTheMenuAndQuit(TmuxSession& session, const Deadline& deadline) {
    if (!session.waitFor(promptWaiting, deadline.secondsLeft())) {
        ADD_FAILURE() << terminalHistory(session);
        return "";
    }
    std::string said = terminalHistory(session);
    session.keys("Space");
    EXPECT_TRUE(session.waitFor(menuWaiting, deadline.secondsLeft())) << terminalHistory(session);
    EXPECT_EQ(firstChild(session.programPid()), 0) << said;
    session.keys("Escape");
    EXPECT_TRUE(session.waitForText("(key for DOS)", deadline.secondsLeft())) << session.capture().all();
    session.keys("Enter");
    EXPECT_TRUE(session.waitForExit(deadline.secondsLeft())) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
    return said;
}

// The answers, the waiting side's first. After a hang-up the other side
// has nothing left to answer: its key is "".
void answer(TmuxSession& waiting, TmuxSession& calling, const Answers& answers) {
    if (*answers.waiting) waiting.keys(answers.waiting);
    if (*answers.calling) calling.keys(answers.calling);
}

// What a side's launch screen says of the call, and how it ends there.
void expectSaid(const std::string& said, const std::vector<const char*>& lines, bool asked, Ending ending,
                bool hungUp) {
    for (const char* line : lines) EXPECT_TRUE(contains(said, line)) << line << "\n" << said;
    EXPECT_EQ(contains(said, asks), asked) << said;
    if (ending == Ending::plays) {
        EXPECT_FALSE(contains(said, "the game was not started")) << said;
    } else {
        EXPECT_TRUE(contains(
            said, hungUp ? "You hung up; the game was not started." : "Your friend hung up; the game was not started."))
            << said;
    }
}

// ---- DOSBox, the stand-in driver, on the null-modem cable ----

// A WAD of the game folder and the one level it holds.
struct FolderWad {
    const char* name;
    const char* level;
};

struct CableCase {
    const char* name;
    Peer peer;
    // Each program side's WADs, and the keys that tag them on the menu.
    std::vector<FolderWad> waitingWads, callingWads;
    const char* waitingTags;
    const char* callingTags;
    std::vector<const char*> waitingSays, callingSays;
    bool asked;
    Answers answers;
    Ending ending;
};

// clang-format off
const CableCase cableCases[] = {
    {"PwadOnOneSideHungUp", Peer::program, {{"A.WAD", "MAP01"}}, {}, "F4 Enter", "",
     {"Different WADs: yours A.WAD, your friend's none."}, {"Different WADs: yours none, your friend's A.WAD."},
     true, {"Escape", ""}, Ending::waitingHangsUp},
    {"PwadOnOneSidePlayedAnyway", Peer::program, {{"A.WAD", "MAP01"}}, {}, "F4 Enter", "",
     {"Different WADs: yours A.WAD, your friend's none."}, {"Different WADs: yours none, your friend's A.WAD."},
     true, {"Space", "Space"}, Ending::plays},
    // The same names in the same order, but the files behind them swapped:
    // the game would load them the other way round on one side.
    {"SameWadsInAnotherOrder", Peer::program, {{"A.WAD", "MAP01"}, {"B.WAD", "MAP02"}},
     {{"A.WAD", "MAP02"}, {"B.WAD", "MAP01"}}, "F4 Space Down Enter", "F4 Space Down Enter",
     {"The same WADs in another order: yours A.WAD B.WAD, your friend's A.WAD B.WAD."},
     {"The same WADs in another order: yours A.WAD B.WAD, your friend's A.WAD B.WAD."}, true, {"", "Escape"},
     Ending::callingHangsUp},
    {"PlainDosboxWaits", Peer::plainWaiting, {}, {}, "", "", {}, {unchecked}, false, {"", ""}, Ending::plays},
    {"PlainDosboxCalls", Peer::plainCalling, {}, {}, "", "", {unchecked}, {}, false, {"", ""}, Ending::plays},
};
// clang-format on

// A DOSBox the test starts without the program: the stand-in driver on the
// null-modem cable, on the port the program uses, in a terminal of its own.
void startPlainDosbox(TmuxSession& peer, bool waits) {
    prepareDosboxFolder(peer, readFile(buildDir() / "standin_driver.com"));
    writeFile(peer.dir + "/KELV.DRF", peerResponse);
    writeFile(peer.dir + "/dosbox.conf",
              std::string("[sdl]\nfullscreen=false\nwaitonerror=false\n\n[cpu]\ncycles=max\n\n[serial]\n") +
                  (waits ? "serial1=nullmodem port:2342\n" : "serial1=nullmodem server:127.0.0.1 port:2342\n") +
                  "\n[autoexec]\n@mount c \"" + peer.dir + "\"\n@c:\n@SERSETUP.EXE @KELV.DRF\n@exit\n");
    peer.program = findOnPath("dosbox")->string();
    peer.start("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + peer.dir + "/home", "-conf dosbox.conf");
}

class CableCall : public testing::TestWithParam<CableCase> {};

TEST_P(CableCall, ScreensSayTheOtherSidesGame) {
    const CableCase& c = GetParam();
    if (const std::string missing = missingForDosboxPairs(); !missing.empty()) GTEST_SKIP() << missing;
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    const std::string driver = readFile(buildDir() / "standin_driver.com");
    TmuxSession waiting, calling;
    struct Side {
        TmuxSession& session;
        const std::vector<FolderWad>& wads;
        const char* tags;
        bool program;
        const char* environment;
    };
    const Side sides[] = {
        {waiting, c.waitingWads, c.waitingTags, c.peer != Peer::plainWaiting, ""},
        {calling, c.callingWads, c.callingTags, c.peer != Peer::plainCalling, "KELV_LINK=127.0.0.1:2342"}};
    Deadline deadline(55);
    for (const Side& side : sides) {
        if (!side.program) continue;
        prepareDosboxFolder(side.session, driver);
        for (const FolderWad& wad : side.wads) writeFile(side.session.dir + "/" + wad.name, levelEndingWad(wad.level));
        startOnDosbox(side.session, side.environment);
    }
    for (const Side& side : sides) {
        if (!side.program) continue;
        ASSERT_TRUE(side.session.waitFor(menuWaiting, deadline.secondsLeft())) << side.session.capture().all();
        if (*side.tags) side.session.keys(side.tags);
        // Two Player on the cable, already connected; then the game.
        side.session.literal("t");
        ASSERT_TRUE(side.session.waitFor([](const PaneScreen& s) { return s.at(4, 8).glyph == "\u25A0"; },
                                         deadline.secondsLeft()))
            << side.session.capture().all();
        side.session.literal("l");
        ASSERT_TRUE(side.session.waitFor(menuWaiting, deadline.secondsLeft())) << side.session.capture().all();
    }
    // The side that listens goes first; the other finds it there.
    if (c.peer == Peer::plainWaiting) startPlainDosbox(waiting, true);
    else waiting.keys("F2");
    if (c.peer == Peer::plainCalling) {
        ASSERT_TRUE(
            waiting.waitFor([&](const PaneScreen&) { return contains(waiting.record("stderr.txt"), "Waiting"); },
                            deadline.secondsLeft()))
            << waiting.capture().all();
        startPlainDosbox(calling, false);
    } else {
        calling.keys("F2");
    }

    if (c.asked) {
        for (TmuxSession* session : {&waiting, &calling})
            ASSERT_TRUE(waitForHistory(*session, asks, deadline)) << terminalHistory(*session);
        answer(waiting, calling, c.answers);
    }
    std::string said[2];
    for (int i = 0; i < 2; ++i) {
        // The plain DOSBox links, swaps response files with the program's
        // side and quits.
        if (!sides[i].program) EXPECT_TRUE(sides[i].session.waitForExit(deadline.secondsLeft()));
        else said[i] = backAtTheMenuAndQuit(sides[i].session, deadline);
    }

    const bool hungUp = c.ending != Ending::plays;
    if (sides[0].program) expectSaid(said[0], c.waitingSays, c.asked, c.ending, c.ending == Ending::waitingHangsUp);
    if (sides[1].program) expectSaid(said[1], c.callingSays, c.asked, c.ending, c.ending == Ending::callingHangsUp);
    for (const Side& side : sides) {
        // A call hung up started no DOSBox: its driver never ran. Played,
        // the drivers linked and each got the other's response file.
        EXPECT_EQ(side.session.record("KELVLINK.LOG"), hungUp ? "" : "linked\r\n") << terminalHistory(side.session);
        const Side& other = &side == &sides[0] ? sides[1] : sides[0];
        EXPECT_EQ(side.session.record("KELVPEER.LOG"),
                  hungUp ? "" : other.session.record(other.program ? "kelv.drf" : "KELV.DRF"));
    }
    if (c.peer == Peer::program) {
        for (const std::string& text : said) EXPECT_TRUE(contains(text, "Link: ")) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CableCall, testing::ValuesIn(cableCases),
                         [](const testing::TestParamInfo<CableCase>& info) { return info.param.name; });

// ---- Native: chocolate-doom on Freedoom, the call over TCP on the game's port ----

struct NativeCase {
    const char* name;
    Peer peer;
    // The dialling side's doom2.wad is Freedoom with one byte changed: the
    // game runs it, but it is another IWAD.
    bool otherIwad;
    // The waiting side's level is drawn at random (the menu's random mode
    // 1); both screens say which, and that it was drawn.
    bool drawnLevel;
    std::vector<const char*> waitingSays, callingSays;
    bool asked;
    Answers answers;
    Ending ending;
};

// clang-format off
const NativeCase nativeCases[] = {
    {"SameGame", Peer::program, false, false, {"Your game: cooperative, I'm too young to die, MAP01"},
     {"Your friend's game: cooperative, I'm too young to die, MAP01"}, false, {"", ""}, Ending::plays},
    {"LevelDrawnAtRandom", Peer::program, false, true, {"Your game: cooperative, I'm too young to die, MAP"},
     {"Your friend's game: cooperative, I'm too young to die, MAP"}, false, {"", ""}, Ending::plays},
    {"FreedoomAgainstAnotherDoom2Wad", Peer::program, true, false,
     {"Different IWAD: your DOOM2.WAD is not your friend's (the same size, other contents)."},
     {"Different IWAD: your DOOM2.WAD is not your friend's (the same size, other contents)."},
     true, {"Space", "Space"}, Ending::plays},
    {"FreedoomAgainstAnotherDoom2WadHungUp", Peer::program, true, false, {}, {}, true, {"", "Escape"},
     Ending::callingHangsUp},
    {"BareServer", Peer::plainWaiting, false, false, {}, {unchecked}, false, {"", ""}, Ending::plays},
};
// clang-format on

// A chocolate-doom server the test starts without the program, in a
// terminal of its own: it waits for one more player and records its game
// as the program's sides do.
void startBareServer(TmuxSession& peer) {
    ASSERT_TRUE(prepareNativeFolder(peer, ""));
    peer.program = installedEngine("chocolate-doom");
    peer.start("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + peer.dir + "/home",
               "-iwad doom2.wad -gameversion 1.666 -privateserver -nodes 2 -port 2342 -skill 1 -warp 1 "
               "-record demo -maxdemo 1 -statdump stats.txt");
}

class NativeCall : public testing::TestWithParam<NativeCase> {};

TEST_P(NativeCall, ScreensSayTheOtherSidesGame) {
    const NativeCase& c = GetParam();
    if (const std::string missing = missingForNativeGames(); !missing.empty()) GTEST_SKIP() << missing;
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    TmuxSession waiting, calling;
    Deadline deadline(60);
    ASSERT_TRUE(prepareNativeFolder(calling));
    writeFile(calling.dir + "/modem.num", "This machine\r\n127.0.0.1\r\n\r\n");
    if (c.otherIwad) {
        const std::string iwad = withLumpByteChanged(readFile(freedoom2), "DSPISTOL");
        ASSERT_FALSE(iwad.empty());
        std::remove((calling.dir + "/doom2.wad").c_str());
        writeFile(calling.dir + "/doom2.wad", iwad);
    }
    startOnNative(calling);
    if (c.peer == Peer::plainWaiting) {
        startBareServer(waiting);
    } else {
        ASSERT_TRUE(prepareNativeFolder(waiting));
        startOnNative(waiting);
        ASSERT_TRUE(waiting.waitFor(menuWaiting, deadline.secondsLeft())) << waiting.capture().all();
        // Two players, waiting for the call (the first run's modem mode).
        waiting.keys(c.drawnLevel ? "w 1 t F2" : "t F2");
        ASSERT_TRUE(waitForHistory(waiting, "Waiting for a call on port 2342", deadline)) << terminalHistory(waiting);
    }
    ASSERT_TRUE(calling.waitFor(menuWaiting, deadline.secondsLeft())) << calling.capture().all();
    // Two players, dialling the phone list's entry.
    calling.keys("t d Enter F2");

    const bool program = c.peer == Peer::program;
    if (c.asked) {
        for (TmuxSession* session : {&waiting, &calling})
            ASSERT_TRUE(waitForHistory(*session, asks, deadline)) << terminalHistory(*session);
        answer(waiting, calling, c.answers);
    }
    std::string said[2];
    if (program) said[0] = backAtTheMenuAndQuit(waiting, deadline);
    else EXPECT_TRUE(waiting.waitForExit(deadline.secondsLeft())) << terminalHistory(waiting);
    said[1] = backAtTheMenuAndQuit(calling, deadline);

    if (program) expectSaid(said[0], c.waitingSays, c.asked, c.ending, c.ending == Ending::waitingHangsUp);
    expectSaid(said[1], c.callingSays, c.asked, c.ending, c.ending == Ending::callingHangsUp);
    if (c.ending != Ending::plays) {
        // Hung up before either engine started: neither recorded a thing.
        for (const TmuxSession* session : {&waiting, &calling}) EXPECT_EQ(session->record("demo.lmp"), "");
        return;
    }
    // Both engines played one game of two, the waiting side's, on which
    // that side is player 1.
    for (int player = 0; player < 2; ++player) {
        TmuxSession& session = player == 0 ? waiting : calling;
        const std::optional<DemoHeader> demo = demoHeader(session.record("demo.lmp"));
        ASSERT_TRUE(demo) << terminalHistory(session);
        EXPECT_EQ(demo->playersInGame, 2);
        EXPECT_EQ(demo->consolePlayer, player);
        EXPECT_EQ(demo->skill, 0);
        if (!c.drawnLevel) {
            EXPECT_EQ(demo->map, 1);
            EXPECT_FALSE(contains(said[player], "drawn at random")) << said[player];
            continue;
        }
        char level[32];
        std::snprintf(level, sizeof level, "MAP%02d (drawn at random)", demo->map);
        EXPECT_TRUE(contains(said[player], std::string("cooperative, I'm too young to die, ") + level)) << said[player];
    }
    if (program) {
        for (const std::string& text : said) EXPECT_TRUE(contains(text, "Link: ")) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, NativeCall, testing::ValuesIn(nativeCases),
                         [](const testing::TestParamInfo<NativeCase>& info) { return info.param.name; });

}  // namespace
