// The response file kelv.drf: its lines, the random level and kelv.prm.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "launch/random.h"
#include "launch/response.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/support/machine.h"

using namespace std::string_literals;

static const std::string buildingLine = "Building response file...\n";
static const std::string addingLine = "(adding kelv.prm...)\n";

// Fills the list from its first record and keeps wadCount and taggedCount in step with it. Records
// past the new count are not cleared, so flags set there earlier stay.
static void listWads(std::initializer_list<std::pair<const char*, int>> wads) {
    wadCount = 0;
    taggedCount = 0;
    for (const auto& [name, tagged] : wads) {
        std::strcpy(wadList[wadCount].name, name);
        wadList[wadCount].tagged = static_cast<uint8_t>(tagged);
        // The addition is done in int, so the result is cast back to the counter's 16 bits. Each
        // flag is 0 or 1, which makes the sum the number of tagged files.
        taggedCount = static_cast<int16_t>(taggedCount + tagged);
        ++wadCount;
    }
}

// The first-run settings in two-player mode: cooperative, COM1, waiting
// for the call.
static void twoPlayer() { settings.twoPlayer = 1; }

// One launch kind, the changes made to the first-run settings, and the whole file expected from
// them. The set-up is a plain function pointer, so its lambdas can't capture anything.
struct LinesCase {
    const char* name;
    int kind;
    void (*setUp)();
    std::string expected;
};

// clang-format off
static const LinesCase linesCases[] = {
    {"FirstRunOnePlayer", 1, [] {}, "-WARP 1\r\n-SKILL 1\r\n"},
    {"SavedGameSlotZero", 1, [] { loadSlot = 1; }, "-LOADGAME 0\r\n-WARP 1\r\n-SKILL 1\r\n"},
    {"LastSlotLastLevelNightmare", 1,
     [] {
         // The slot is stored one higher than it is written, with 0 for no saved game, while level
         // and skill are stored one lower. So 6, 31 and 4 become -LOADGAME 5, -WARP 32 and -SKILL
         // 5.
         loadSlot = 6;
         settings.warpLevel = 31;
         settings.skill = 4;
     },
     "-LOADGAME 5\r\n-WARP 32\r\n-SKILL 5\r\n"},
    {"RespawnWithFast", 1,
     [] {
         settings.monsterMode = 1;
         settings.fast = 1;
     },
     "-WARP 1\r\n-SKILL 1\r\n-RESPAWN\r\n-FAST\r\n"},
    {"NoMonstersDropsFast", 1,
     [] {
         // The fast flag stays set in the settings, but its line is left out when there are no
         // monsters.
         settings.monsterMode = 2;
         settings.monstersOn = 0;
         settings.fast = 1;
     },
     "-WARP 1\r\n-SKILL 1\r\n-NOMONSTERS\r\n"},
    {"Turbo", 1, [] { settings.turbo = 250; }, "-WARP 1\r\n-SKILL 1\r\n-TURBO 250\r\n"},
    {"TwoOfThreeWadsTagged", 1, [] { listWads({{"ONE.WAD", 1}, {"TWO.WAD", 0}, {"THREE.WAD", 1}}); },
     "-WARP 1\r\n-SKILL 1\r\n-FILE ONE.WAD THREE.WAD \r\n"},
    // A record past wadCount keeps its flag from an earlier, longer list;
    // only the files listed now can be loaded.
    {"TagBeyondTheListedFilesIgnored", 1,
     [] {
         listWads({{"ONE.WAD", 1}, {"TWO.WAD", 0}});
         std::strcpy(wadList[2].name, "GONE.WAD");
         wadList[2].tagged = 1;
     },
     "-WARP 1\r\n-SKILL 1\r\n-FILE ONE.WAD \r\n"},
    {"WadsListedNoneTagged", 1, [] { listWads({{"ONE.WAD", 0}, {"TWO.WAD", 0}}); }, "-WARP 1\r\n-SKILL 1\r\n"},
    {"SwitchesOff", 1,
     [] {
         settings.joystick = 0;
         settings.music = 0;
         settings.sound = 0;
     },
     "-WARP 1\r\n-SKILL 1\r\n-NOJOY\r\n-NOMUSIC\r\n-NOSFX\r\n"},
    {"DeathmatchTwoDialling", 2,
     [] {
         // Game type 2 writes two lines, -ALTDEATH and then -DEATHMATCH, where type 1 writes only
         // the second. Ports count from 0, so 1 becomes -COM2.
         twoPlayer();
         settings.gameType = 2;
         settings.timer = 5;
         settings.comPort = 1;
         settings.modemMode = 1;
         std::strcpy(dialNumber, "555-0199");
         settings.joystick = 0;
         settings.music = 0;
         settings.sound = 0;
     },
     "-WARP 1\r\n-SKILL 1\r\n-ALTDEATH\r\n-DEATHMATCH\r\n-TIMER 5\r\n-COM2\r\n-DIAL 555-0199\r\n"
     "-NOJOY\r\n-NOMUSIC\r\n-NOSFX\r\n"},
    {"CooperativeAlreadyConnected", 2,
     [] {
         twoPlayer();
         // Modem mode 2 writes neither -DIAL nor -ANSWER, only the port.
         settings.modemMode = 2;
         settings.comPort = 3;
         settings.timer = 9;  // no time limit in a cooperative game
     },
     "-WARP 1\r\n-SKILL 1\r\n-COM4\r\n"},
    {"DeathmatchWaitingForcedPlayer", 2,
     [] {
         twoPlayer();
         settings.gameType = 1;
         // Unlike level, skill and port, the player number is written as stored: 3 gives -PLAYER3,
         // and 0 gives no line.
         settings.playerNumber = 3;
     },
     "-WARP 1\r\n-SKILL 1\r\n-DEATHMATCH\r\n-COM1\r\n-ANSWER\r\n-PLAYER3\r\n"},
    {"DialTheWholeNineteenCharacters", 2,
     [] {
         twoPlayer();
         settings.modemMode = 1;
         // The spaces and brackets go into the file as they are, without quotes.
         std::strcpy(dialNumber, "+1 (212) 555-019900");
     },
     "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL +1 (212) 555-019900\r\n"},
    {"DialWithNoNumberPicked", 2,
     [] {
         // With an empty number the line is still written, ending in the space after -DIAL.
         twoPlayer();
         settings.modemMode = 1;
     },
     "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL \r\n"},
    {"OnePlayerGameInTwoPlayerMode", 1,
     [] {
         // The launch kind counts as well as the mode: a one-player start drops the deathmatch,
         // timer, port and player lines even though the settings hold them. The next case is the
         // reverse, a two-player start in single-player mode, and drops them too.
         twoPlayer();
         settings.gameType = 2;
         settings.timer = 5;
         settings.playerNumber = 2;
     },
     "-WARP 1\r\n-SKILL 1\r\n"},
    {"TwoPlayerKindInSinglePlayerMode", 2, [] { settings.modemMode = 1; }, "-WARP 1\r\n-SKILL 1\r\n"},
    {"EveryLineAtOnce", 2,
     [] {
         // Fixes the order of the lines across the groups, which the smaller cases check only in
         // part.
         twoPlayer();
         loadSlot = 2;
         settings.warpLevel = 6;
         settings.skill = 2;
         settings.monsterMode = 1;
         settings.fast = 1;
         settings.turbo = 120;
         listWads({{"A.WAD", 1}});
         settings.gameType = 1;
         settings.timer = 20;
         settings.playerNumber = 1;
         settings.joystick = 0;
     },
     "-LOADGAME 1\r\n-WARP 7\r\n-SKILL 3\r\n-RESPAWN\r\n-FAST\r\n-TURBO 120\r\n-FILE A.WAD \r\n-DEATHMATCH\r\n"
     "-TIMER 20\r\n-COM1\r\n-ANSWER\r\n-PLAYER1\r\n-NOJOY\r\n"},
};
// clang-format on

TEST(ResponseFile, LinesInOrderAndOnlyWhenTheyApply) {
    for (const LinesCase& c : linesCases) {
        // A new machine for each case keeps slots, file lists and dial numbers from leaking into
        // the next. The settings are loaded before the case's set-up, since loading afterwards
        // would overwrite its changes.
        TestMachine pc;
        loadSettings();
        c.setUp();
        EXPECT_TRUE(buildResponseFile(static_cast<GameLaunch>(c.kind))) << c.name;
        EXPECT_EQ(pc.readFile("kelv.drf"), c.expected) << c.name;
        EXPECT_EQ(pc.scripted.stdoutText, buildingLine) << c.name;
    }
}

TEST(ResponseFile, ReplacesAnOldFile) {
    TestMachine pc;
    loadSettings();
    // The old content is far longer than the new, so any of it left past the new end would show.
    // The capitals must reach the same file as kelv.drf.
    pc.writeFile("KELV.DRF", std::string(500, 'x'));
    EXPECT_TRUE(buildResponseFile(GameLaunch::onePlayer));
    EXPECT_EQ(pc.readFile("KELV.DRF"), "-WARP 1\r\n-SKILL 1\r\n");
}

TEST(ResponseFile, UserParametersAppendedUnchanged) {
    const std::string common = "-WARP 1\r\n-SKILL 1\r\n";
    // Lengths around the size of the pieces the file is copied in: 79 characters and a line end
    // fill one piece, 80 go one over, and 300 need several. Dropping one character from the first
    // leaves 78, so two NULs after it are characters 79 and 80, at the edge of a piece.
    const std::string line79(79, 'a'), line80(80, 'b'), line300(300, 'c');
    // The parameters are read and written as DOS text: a bare line feed comes out as CR LF, Ctrl-Z
    // ends the input, and a missing last line end is not added. The s suffix on some strings keeps
    // their NUL bytes, where a plain literal would stop at the first.
    struct Case {
        const char* name;
        std::string prm;
        std::string appended;
    } cases[] = {
        {"LinesWithLineEnds", "-DEVPARM\r\n-CONFIG MY.CFG\r\n", "-DEVPARM\r\n-CONFIG MY.CFG\r\n"},
        {"LastLineWithoutLineEnd", "-DEVPARM\r\n-NODRAW", "-DEVPARM\r\n-NODRAW"},
        {"OnlyOneLineWithoutLineEnd", "-DEVPARM", "-DEVPARM"},
        {"Empty", "", ""},
        {"BareLineFeedsBecomeDosLineEnds", "-A\n-B\n", "-A\r\n-B\r\n"},
        {"BlankLinesKept", "\r\n\r\n-A\r\n", "\r\n\r\n-A\r\n"},
        {"ExactlyOnePieceLong", line79 + "\r\n", line79 + "\r\n"},
        {"OneOverAPiece", line80 + "\r\n-X\r\n", line80 + "\r\n-X\r\n"},
        {"LongLineCopiedWhole", line300 + "\r\n" + line300, line300 + "\r\n" + line300},
        {"CtrlZEndsTheFile", "-A\r\n\x1a-B\r\n", "-A\r\n"},
        {"NulBytesKept", "-A\0B\n-C\n"s, "-A\0B\r\n-C\r\n"s},
        {"NulOnlyLine", "\0\r\n\0"s, "\0\r\n\0"s},
        {"NulAcrossAPiece", line79.substr(1) + "\0\0-X\r\n"s, line79.substr(1) + "\0\0-X\r\n"s},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        loadSettings();
        pc.writeFile("kelv.prm", c.prm);
        EXPECT_TRUE(buildResponseFile(GameLaunch::onePlayer)) << c.name;
        EXPECT_EQ(pc.readFile("kelv.drf"), common + c.appended) << c.name;
        // The "adding" line is printed even when kelv.prm is empty: being able to open the file is
        // what counts.
        EXPECT_EQ(pc.scripted.stdoutText, buildingLine + addingLine) << c.name;
    }
}

TEST(ResponseFile, LargeParameterFileCopiedExactly) {
    TestMachine pc;
    loadSettings();
    std::string prm, expected = "-WARP 1\r\n-SKILL 1\r\n";
    // The run of x grows from 0 to 189 and starts again, so line ends fall at many different
    // places within the pieces. The loop stops once the text reaches 3 MiB.
    for (int i = 0; prm.size() < 3 * 1024 * 1024; ++i) {
        std::string line = "-P" + std::to_string(i) + std::string(i % 190, 'x');
        prm += line + "\r\n";
        expected += line + "\r\n";
    }
    pc.writeFile("KELV.PRM", prm);
    EXPECT_TRUE(buildResponseFile(GameLaunch::onePlayer));
    std::string written = pc.readFile("kelv.drf");
    EXPECT_EQ(written.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of text; the size
    // check above gives the first clue.
    EXPECT_TRUE(written == expected);
}

TEST(ResponseFile, UnreadableParameterFileSkippedSilently) {
    TestMachine pc;
    loadSettings();
    // A folder of that name exists but can't be read as a file, so its lines and its message are
    // both left out and the build still succeeds.
    mkdir((pc.dir + "/kelv.prm").c_str(), 0755);
    EXPECT_TRUE(buildResponseFile(GameLaunch::onePlayer));
    EXPECT_EQ(pc.readFile("kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n");
    EXPECT_EQ(pc.scripted.stdoutText, buildingLine);
}

TEST(ResponseFile, CannotBeCreatedStopsBeforeAnythingElse) {
    TestMachine pc;
    loadSettings();
    // 33 asks for a random level and time limit. Finding 33 and 7 unchanged afterwards shows that
    // the file is created before anything is drawn, so a failed build leaves the user's choices
    // alone.
    settings.warpLevel = 33;
    settings.timer = 7;
    pc.writeFile("kelv.prm", "-DEVPARM\r\n");
    mkdir((pc.dir + "/kelv.drf").c_str(), 0755);
    EXPECT_FALSE(buildResponseFile(GameLaunch::onePlayer));
    EXPECT_EQ(pc.scripted.stdoutText, buildingLine);
    EXPECT_EQ(settings.warpLevel, 33);
    EXPECT_EQ(settings.timer, 7);
}

// The level and the time limit drawn for the random modes, seeded by the
// seconds of the day the file is built: a two-player deathmatch with a time
// limit of 42, already connected.
TEST(ResponseFile, RandomLevelAndTimeLimitFromTheTimeOfDay) {
    // Mode 32 draws only the level and keeps the limit of 42; mode 33 draws both. Levels are held
    // from 0, so a drawn 14 is written as -WARP 15.
    struct Case {
        long seconds;
        int mode;
        std::string lines;
        int level, timer;  // in memory afterwards
    } cases[] = {
        {43201, 32, "-WARP 15\r\n-SKILL 1\r\n-DEATHMATCH\r\n-TIMER 42\r\n-COM1\r\n", 14, 42},
        {43201, 33, "-WARP 15\r\n-SKILL 1\r\n-DEATHMATCH\r\n-TIMER 5\r\n-COM1\r\n", 14, 5},
        {43206, 33, "-WARP 1\r\n-SKILL 1\r\n-DEATHMATCH\r\n-TIMER 1\r\n-COM1\r\n", 0, 1},
        // A drawn time limit of 0 is no time limit.
        {43200, 33, "-WARP 31\r\n-SKILL 1\r\n-DEATHMATCH\r\n-COM1\r\n", 30, 0},
        // The first value drawn is 32767, the largest: still MAP32.
        {24884, 32, "-WARP 32\r\n-SKILL 1\r\n-DEATHMATCH\r\n-TIMER 42\r\n-COM1\r\n", 31, 42},
        {24884, 33, "-WARP 32\r\n-SKILL 1\r\n-DEATHMATCH\r\n-TIMER 9\r\n-COM1\r\n", 31, 9},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.scripted.startSecondsOfDay = c.seconds;
        loadSettings();
        settings.twoPlayer = 1;
        settings.gameType = 1;
        settings.modemMode = 2;
        settings.warpLevel = static_cast<int8_t>(c.mode);
        settings.timer = 42;
        ASSERT_TRUE(buildResponseFile(GameLaunch::twoPlayer));
        EXPECT_EQ(pc.readFile("kelv.drf"), c.lines) << "mode " << c.mode << " at " << c.seconds;
        // The drawn values replace the random mode in the settings, so a caller that wants the
        // mode back must restore it after the build.
        EXPECT_EQ(settings.warpLevel, c.level) << "mode " << c.mode << " at " << c.seconds;
        EXPECT_EQ(settings.timer, c.timer) << "mode " << c.mode << " at " << c.seconds;
    }
}

TEST(ResponseFile, ChosenLevelIsNotRedrawn) {
    TestMachine pc;
    loadSettings();
    // 31 is the highest level that can be chosen, one below the first random mode. The limit isn't
    // written for a one-player game, but must stay as it was in memory.
    settings.warpLevel = 31;
    settings.timer = 4;
    EXPECT_TRUE(buildResponseFile(GameLaunch::onePlayer));
    EXPECT_EQ(pc.readFile("kelv.drf"), "-WARP 32\r\n-SKILL 1\r\n");
    EXPECT_EQ(settings.timer, 4);
}

TEST(RandomNumbers, FifteenBitsScaledByMultiplication) {
    seedRandom(1);
    // Each bound starts at the opposite end of the range, so the first draw sets both.
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        int r = random15();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_GT(highest, 32000);
    EXPECT_LT(lowest, 700);
    // random(n) is n * r / 32768: for 32 that is the top five bits of r.
    for (uint32_t seed : {0u, 7u, 86399u}) {
        // Each call below moves the sequence on, so the seed is set again before it to make it
        // work from the same r. For the largest r, 32767, randomBelow(32) gives 31 and
        // randomBelow(10) gives 9, so the limit itself is never reached.
        seedRandom(seed);
        int r = random15();
        seedRandom(seed);
        EXPECT_EQ(randomBelow(32), r / 1024) << seed;
        seedRandom(seed);
        EXPECT_EQ(randomBelow(10), 10 * r / 32768) << seed;
    }
    // The same seed gives the same sequence.
    seedRandom(12345);
    // The two declarations run from left to right, so a is the first draw and b the second.
    int a = random15(), b = random15();
    seedRandom(12345);
    EXPECT_EQ(random15(), a);
    EXPECT_EQ(random15(), b);
}
