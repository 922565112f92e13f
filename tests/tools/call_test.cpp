// The call: the game each side describes from its folder, the description
// as the other side reads it, what the launch screen says of two games, and
// the exchange on a real link.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/fuzz/fuzz_seed.h"
#include "tests/support/hostfiles.h"
#include "tests/support/netns.h"
#include "tools/call/callreport.h"
#include "tools/call/description.h"
#include "tools/call/exchange.h"
#include "tools/call/gamefacts.h"

namespace {

// Makes the facts of a WAD from one number: the mark sets both the size and every digest byte, so
// two marks differ in both. Mark 7 against mark 1 gives the "1007 against 1001 bytes" that a
// report test expects. Bit n-1 of levels stands for level n, so MAP07 is 1u << 6.
WadFacts wad(const std::string& name, std::uint8_t mark, std::uint32_t levels = 0) {
    WadFacts facts;
    facts.name = name;
    facts.found = true;
    facts.size = 1000 + mark;
    facts.digest.fill(mark);
    facts.levels = levels;
    return facts;
}

// The base that the tests alter one fact at a time: deathmatch on Ultra-violence, MAP07, five
// minutes, with an IWAD that has all 32 levels and no other files. Several tests replace texts
// such as "skill 4" or "timer 5" in its encoded form or expect them in a report, so changing a
// value here means changing those too.
GameDescription sampleGame() {
    GameDescription game;
    game.programVersion = "1.0";
    game.engine = GameEngine::native;
    game.role = CallRole::waits;
    game.iwad = wad("DOOM2.WAD", 1, 0xFFFFFFFFu);
    game.mode = 1;
    game.skill = 4;
    game.level = 7;
    game.timer = 5;
    return game;
}

// Looks for the part anywhere within a line, so a case may expect just the telling piece of a
// longer sentence. A part split over two lines is not found.
bool hasLine(const CallReport& report, const std::string& part) {
    for (const std::string& line : report.lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

std::string allLines(const CallReport& report) {
    std::string text;
    for (const std::string& line : report.lines) text += line + "\n";
    return text;
}

}  // namespace

// Encodes, decodes and encodes again. Comparing the two texts covers each fact the encoder writes,
// but a fact it left out would be missing from both, so a few fields are also checked directly.
TEST(CallDescription, ReadsBackWhatItWrites) {
    GameDescription game = sampleGame();
    game.files = {wad("A.WAD", 2, 1u << 6), wad("B.WAD", 3)};
    // A file that was not found must still cross with its name, since the other side reports on
    // it.
    game.files[1].found = false;
    game.noMonsters = game.respawn = game.fast = game.levelDrawn = true;
    game.turbo = 150;
    game.player = 2;
    game.loadSlot = 3;
    game.save = wad("before the exit", 4);
    saveFuzzSeed("fuzz_call", "full", encodeDescription(game));
    const std::optional<GameDescription> read = decodeDescription(encodeDescription(game));
    ASSERT_TRUE(read);
    EXPECT_EQ(encodeDescription(*read), encodeDescription(game));
    EXPECT_EQ(read->files.size(), 2u);
    EXPECT_FALSE(read->files[1].found);
    EXPECT_EQ(read->save->name, "before the exit");
    EXPECT_EQ(read->files[0].levels, 1u << 6);
}

TEST(CallDescription, RefusesWhatIsNotAWholeDescriptionWithinBounds) {
    const std::string good = encodeDescription(sampleGame());
    // Changes the first match in the good text. If the text is not there, find gives npos and
    // std::string::replace throws, so a change of format stops the test instead of letting a case
    // run on unaltered bytes.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string manyFiles = good;
    // The <= adds one file more than the limit, so the refusal comes from the count while each
    // line is well formed in itself.
    for (std::size_t i = 0; i <= descriptionMaxFiles; ++i)
        manyFiles.insert(manyFiles.find("mode "), "file 1 1 " + std::string(64, '0') + " 00000000 X.WAD\n");
    // Each case but the empty one starts from the good description and spoils one thing, so a
    // refusal points to one rule. For the short digest, the match on "01010101 " includes the
    // space that ends the digest, and one hex digit is dropped there.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"another version", replaced("kelv-call 1", "kelv-call 2")},
        {"no end", good.substr(0, good.size() - 4)},
        {"cut inside a line", good.substr(0, good.size() / 2)},
        {"a skill out of range", replaced("skill 4", "skill 6")},
        {"a level out of range", replaced("level 7", "level 33")},
        {"a number too long", replaced("timer 5", "timer 99999999999999999999999")},
        {"a digest too short", replaced("01010101 ", "0101010 ")},
        {"a digest not hex", replaced("0101010101", "0101010x01")},
        {"a name with a control character", replaced("DOOM2.WAD", "DOOM\x1b.WAD")},
        {"a name too long", replaced("DOOM2.WAD", std::string(descriptionMaxText + 1, 'A'))},
        {"a fact twice", replaced("mode 1\n", "mode 1\nmode 2\n")},
        {"a fact missing", replaced("skill 4\n", "")},
        {"more files than the game takes", manyFiles},
        {"too many bytes", replaced("end\n", std::string(descriptionMaxBytes, 'x') + "\nend\n")},
        {"a line without a value", replaced("fast 0", "fast")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(decodeDescription(c.bytes)) << c.what;
        saveFuzzSeed("fuzz_call", c.what, c.bytes);
    }
    // A line with an unknown key is skipped, not refused. That lets a newer program add facts
    // without locking out this one, whereas a known fact given twice or left out is still an
    // error.
    EXPECT_TRUE(decodeDescription(replaced("end\n", "later 1 2 3\nend\n"))) << "a fact of a later version";
}

TEST(CallDescription, ReadsTheGameFromTheResponseFileAsTheGameDoes) {
    // In the expected values a load of -1 means no saved game, turbo 0 means off and player 0
    // means that neither player is forced. The empty response gives the defaults: cooperative,
    // skill 3, level 1. In the lower-case response, "-warp 3" wins over the later "-WARP 9", and
    // "-timer 9" reads as 0 because the mode is cooperative.
    const struct {
        const char* response;
        int mode, skill, level, timer, turbo, load, player;
        bool noMonsters, respawn, fast;
        std::vector<std::string> files;
        // clang-format off
    } cases[] = {
        {"-WARP 7\r\n-SKILL 4\r\n-DEATHMATCH\r\n-TIMER 5\r\n-COM1\r\n-ANSWER\r\n", 1, 4, 7, 5, 0, -1, 0, false, false,
         false, {}},
        {"-LOADGAME 2\r\n-WARP 1\r\n-SKILL 1\r\n-RESPAWN\r\n-FAST\r\n-TURBO 150\r\n-FILE A.WAD B.WAD \r\n-ALTDEATH\r\n"
         "-DEATHMATCH\r\n-PLAYER2\r\n",
         2, 1, 1, 0, 150, 2, 2, false, true, true, {"A.WAD", "B.WAD"}},
        // The first of each counts; the timer only in deathmatch; -FILE's
        // names end at the next word that starts with "-".
        {"-warp 3\r\n-skill 2\r\n-nomonsters\r\n-timer 9\r\n-file x.wad -skill 5\r\n-WARP 9\r\n", 0, 2, 3, 0, 0, -1, 0,
         true, false, false, {"x.wad"}},
        {"", 0, 3, 1, 0, 0, -1, 0, false, false, false, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const GameDescription game = describeResponse(c.response);
        EXPECT_EQ(game.mode, c.mode) << c.response;
        EXPECT_EQ(game.skill, c.skill) << c.response;
        EXPECT_EQ(game.level, c.level) << c.response;
        EXPECT_EQ(game.timer, c.timer) << c.response;
        EXPECT_EQ(game.turbo, c.turbo) << c.response;
        EXPECT_EQ(game.loadSlot, c.load) << c.response;
        EXPECT_EQ(game.player, c.player) << c.response;
        EXPECT_EQ(game.noMonsters, c.noMonsters) << c.response;
        EXPECT_EQ(game.respawn, c.respawn) << c.response;
        EXPECT_EQ(game.fast, c.fast) << c.response;
        // Compares the names as a list, so their order counts as well, and the blank after the
        // last name in a response must not add an empty one.
        std::vector<std::string> names;
        for (const WadFacts& file : game.files) names.push_back(file.name);
        EXPECT_EQ(names, c.files) << c.response;
    }
}

// The files are written in lower case while the response names them in upper case, so the lookup
// has to ignore case even on a file system that does not.
TEST(CallDescription, TakesTheFolderFilesByTheirDosNames) {
    TempDir folder;
    // Three bytes that are no WAD at all: the file still counts as found and is still measured and
    // hashed.
    writeFile(folder.path / "doom2.wad", "abc");
    // Only MAP07 and MAP32 are level names here. THINGS is an ordinary lump, MAP33 is past the
    // last level and MAP7 lacks a digit, so just bits 6 and 31 may be set.
    writeFile(folder.path / "maps.wad", wadWithLumps("PWAD", {"MAP07", "THINGS", "MAP33", "MAP7", "MAP32"}));
    std::string save = "in the slime pit";
    // The save's name takes 24 bytes at the start of the file. These 16 characters are padded with
    // eight NULs, and the name read back must stop at the first of them.
    save.resize(24, '\0');
    writeFile(folder.path / "doomsav3.dsg", save + "rest of the save");
    const GameDescription game = describeGame("-LOADGAME 3\r\n-FILE MAPS.WAD GONE.WAD \r\n", folder.path.string(),
                                              GameEngine::dos, CallRole::calls);
    ASSERT_TRUE(game.iwad.found);
    EXPECT_EQ(game.iwad.size, 3u);
    // SHA-256 of "abc".
    EXPECT_EQ(game.iwad.digest[0], 0xba);
    EXPECT_EQ(game.iwad.digest[31], 0xad);
    ASSERT_EQ(game.files.size(), 2u);
    EXPECT_EQ(game.files[0].levels, 1u << 6 | 1u << 31);
    // A file that is named but not in the folder stays in the list, marked as not found, so the
    // comparison can still mention it.
    EXPECT_FALSE(game.files[1].found);
    EXPECT_EQ(game.files[1].name, "GONE.WAD");
    // Stops the test when there is no save, because the next check looks inside the optional.
    ASSERT_TRUE(game.save);
    EXPECT_EQ(game.save->name, "in the slime pit");
    EXPECT_EQ(game.role, CallRole::calls);
    // A directory that claims more than the file holds names nothing.
    std::string lying = wadWithLumps("PWAD", {"MAP01"});
    // Byte 4 is the low byte of the lump count in the WAD header. Raising it from 1 to 2 asks for
    // a 32-byte directory where only one 16-byte entry was written, and then not even MAP01 may be
    // reported.
    lying[4] = 2;
    EXPECT_EQ(wadLevels(lying), 0u);
}

// The menu's random modes are kept in the settings the program saves before
// the launch; the response file names the level drawn.
TEST(CallDescription, SaysWhenTheLevelWasDrawn) {
    // Byte 9 holds the menu's level counted from zero: 31 is MAP32, and 32 and 33 are the two
    // random modes.
    auto settingsWithLevel = [](int level) {
        std::string bytes(20, '\0');
        bytes[9] = static_cast<char>(level);
        return bytes;
    };
    // Settings cut to nine bytes end at byte 8, just before the level, and count as no answer,
    // like a missing file. With -LOADGAME the level comes from the save, so the random mode left
    // in the settings does not matter.
    const struct {
        const char* what;
        std::string settings;  // kelv.dat, "" for none
        const char* response;
        bool drawn;
    } cases[] = {
        {"random mode 1", settingsWithLevel(32), "-WARP 17\r\n", true},
        {"random mode 2", settingsWithLevel(33), "-WARP 17\r\n-DEATHMATCH\r\n-TIMER 4\r\n", true},
        {"MAP32 chosen", settingsWithLevel(31), "-WARP 32\r\n", false},
        {"settings cut before the level", settingsWithLevel(32).substr(0, 9), "-WARP 17\r\n", false},
        {"no settings", "", "-WARP 17\r\n", false},
        {"a saved game is loaded, not a level", settingsWithLevel(32), "-LOADGAME 1\r\n-WARP 17\r\n", false},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case keeps the settings of one from being read by the next.
        TempDir folder;
        if (!c.settings.empty()) writeFile(folder.path / "kelv.dat", c.settings);
        const GameDescription game = describeGame(c.response, folder.path.string(), GameEngine::dos, CallRole::waits);
        EXPECT_EQ(game.levelDrawn, c.drawn) << c.what;
    }
}

// Compares pairs of games and checks both the wording and whether a question is needed.
// Differences that the game settles itself, such as the waiting side's settings on the native
// engine, are only told. Differences that would put the two games out of step, such as other WADs,
// must ask.
TEST(CallReport, SaysWhatIsPlayedAndAsksForWhatPutsItOutOfStep) {
    const GameDescription waits = sampleGame();
    GameDescription calls = waits;
    calls.role = CallRole::calls;
    // Works on a copy of the calling side's game. A side built with it therefore has the role
    // "calls" unless the change sets another, as the saved game cases do.
    auto changed = [&](auto change) {
        GameDescription game = calls;
        change(game);
        return game;
    };
    const struct {
        const char* what;
        GameDescription mine, theirs;
        bool ask;
        // Parts that must appear in the report, which may hold other lines too. An empty list
        // checks only whether it asks.
        std::vector<std::string> said;
        // clang-format off
    } cases[] = {
        {"the same game", waits, calls, false, {"Your game: deathmatch, Ultra-violence, MAP07, timer 5 min", "Link: 38 ms"}},
        {"the native server's settings are played",
         changed([](GameDescription& g) { g.mode = 0, g.skill = 1, g.level = 1; }), waits, false,
         {"Your friend's game: deathmatch, Ultra-violence, MAP07, timer 5 min",
          "You chose cooperative, I'm too young to die, MAP01: the game plays your friend's settings"}},
        {"the DOS game's player 1 is forced",
         changed([](GameDescription& g) { g.engine = GameEngine::dos, g.player = 1, g.skill = 2; }),
         changed([](GameDescription& g) { g.engine = GameEngine::dos; }), false,
         {"Your game: deathmatch, Hey, not too rough", "Your friend chose Ultra-violence: the game plays your settings"}},
        {"the DOS driver draws player 1",
         changed([](GameDescription& g) { g.engine = GameEngine::dos, g.skill = 2; }),
         changed([](GameDescription& g) { g.engine = GameEngine::dos; }), false,
         {"Your friend's game: deathmatch, Ultra-violence", "the driver draws which of you that is"}},
        {"the DOS game does not pass fast monsters or the timer",
         changed([](GameDescription& g) { g.engine = GameEngine::dos, g.fast = true, g.timer = 10; }),
         changed([](GameDescription& g) { g.engine = GameEngine::dos; }), true,
         {"Fast monsters on one side only (yours)", "Different timers (yours 10 min, your friend's 5 min)"}},
        {"the native engines do pass them", changed([](GameDescription& g) { g.fast = true; }), waits, false, {}},
        {"turbo is each side's own", changed([](GameDescription& g) { g.turbo = 200; }), waits, false,
         {"Turbo differs (yours 200%, your friend's off)"}},
        {"a PWAD on one side", changed([](GameDescription& g) { g.files = {wad("A.WAD", 2)}; }), waits, true,
         {"Different WADs: yours A.WAD, your friend's none."}},
        {"another order", changed([](GameDescription& g) { g.files = {wad("A.WAD", 2), wad("B.WAD", 3)}; }),
         changed([](GameDescription& g) { g.files = {wad("B.WAD", 3), wad("A.WAD", 2)}; }), true,
         {"The same WADs in another order: yours A.WAD B.WAD, your friend's B.WAD A.WAD."}},
        {"the same name, another file", changed([](GameDescription& g) { g.files = {wad("A.WAD", 2)}; }),
         changed([](GameDescription& g) { g.files = {wad("A.WAD", 9)}; }), true, {"Different WADs"}},
        {"another IWAD", changed([](GameDescription& g) { g.iwad = wad("DOOM2.WAD", 7, 0xFFFFFFFFu); }), waits, true,
         {"Different IWAD: your DOOM2.WAD is not your friend's (1007 against 1001 bytes)."}},
        {"an IWAD of the same size, changed", changed([](GameDescription& g) { g.iwad.digest[5] ^= 1; }), waits, true,
         {"Different IWAD: your DOOM2.WAD is not your friend's (the same size, other contents)."}},
        {"a missing IWAD", changed([](GameDescription& g) { g.iwad.found = false; }), waits, true,
         {"No DOOM2.WAD on your side."}},
        {"a level one side's WADs lack", changed([](GameDescription& g) { g.iwad.levels = 1; }), waits, true,
         {"MAP07 is in none of your WADs."}},
        {"a saved game missing on one side",
         changed([](GameDescription& g) { g.loadSlot = 2, g.save = wad("slime", 4); }),
         changed([](GameDescription& g) { g.loadSlot = 2, g.role = CallRole::waits; }), true,
         {"saved game 2 \"slime\" is missing on your friend's side."}},
        {"saved games that differ", changed([](GameDescription& g) { g.loadSlot = 2, g.save = wad("slime", 4); }),
         changed([](GameDescription& g) { g.loadSlot = 2, g.save = wad("exit", 5), g.role = CallRole::waits; }), true,
         {"Saved game 2 is not the same on both sides"}},
        {"the friend's level was drawn at random", calls,
         changed([](GameDescription& g) { g.role = CallRole::waits, g.levelDrawn = true; }), false,
         {"Your friend's game: deathmatch, Ultra-violence, MAP07 (drawn at random), timer 5 min"}},
        {"another program version", changed([](GameDescription& g) { g.programVersion = "0.9"; }), waits, false,
         {"Your friend runs version 1.0 of this program, you 0.9."}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The 38 is the round trip time in milliseconds, which the first case expects back as
        // "Link: 38 ms".
        const CallReport report = compareGames(c.mine, c.theirs, 38);
        EXPECT_EQ(report.ask, c.ask) << c.what << "\n" << allLines(report);
        // The asking line must come last when there is a question, and must not come last when
        // there is none.
        EXPECT_EQ(report.lines.back() == askLine, c.ask) << c.what;
        for (const std::string& part : c.said)
            EXPECT_TRUE(hasLine(report, part)) << c.what << ": " << part << "\n" << allLines(report);
    }
}

namespace {

// Two ends of a TCP link on loopback, in the test's own network.
struct Link {
    int a = -1, b = -1;
    // Sets up both ends on one thread. This works because the kernel completes the connection into
    // the listener's queue, so connect returns before accept is called. Listening must therefore
    // come before connecting.
    Link() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so bind picks a free one, and getsockname then writes it into the
        // same address for connect to use.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener, 1), 0);
        EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
        a = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(a, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        b = accept(listener, nullptr, nullptr);
        // The accepted connection has a descriptor of its own and outlives the listener.
        close(listener);
    }
    ~Link() {
        close(a);
        close(b);
    }
};

// Plays the keyboard of one side: the test writes keys into ends[1] and the side reads them from
// ends[0].
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        close(ends[0]);
        close(ends[1]);
    }
};

// One side of a call, as the bridge goes through it.
struct Side {
    Greeting greeting;
    Descriptions told;
    // Stays "lost" when callSide returns early, so a side that never got as far as agreeing cannot
    // be taken for one that plays.
    CallEnd end = CallEnd::lost;
};

// Goes through greeting, descriptions and agreement in that order, stopping at the first step that
// fails and leaving in side what was reached. The steps wait for the peer's bytes, so the other
// end has to run at the same time.
void callSide(int fd, const GameDescription& mine, int input, Side& side) {
    if (!sendGreeting(fd)) return;
    side.greeting = readGreeting(fd, greetingWaitMs);
    if (!side.greeting.ours) return;
    side.told = exchangeDescriptions(fd, mine);
    if (!side.told.theirs) return;
    // Takes the text meant for the screen, and disappears when it is closed.
    std::FILE* out = std::tmpfile();
    // Each side makes its own report with itself as "mine", so the two wordings differ while both
    // come to the same question.
    side.end = agreeToPlay(fd, compareGames(mine, *side.told.theirs, side.told.roundTripMs), input, out);
    std::fclose(out);
}

}  // namespace

TEST(CallExchange, TwoSidesTellTheirGamesAndAgree) {
    // Comes before the sockets and the second thread are made, so that both belong to the new
    // network. A text returned is the reason it could not be entered, and the test is skipped with
    // it.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    GameDescription waits = sampleGame(), calls = sampleGame(), pwad = sampleGame();
    calls.role = pwad.role = CallRole::calls;
    pwad.files = {wad("A.WAD", 2)};
    // A lone ESC byte hangs up, but "\x1b[A", which a terminal sends for the up arrow, begins with
    // the same byte and counts as any other key. In the last case the caller presses "x", yet the
    // waiter's input ends without a key, so the waiter hangs up and the caller sees that.
    const struct {
        const char* what;
        GameDescription caller;
        std::string callerKeys, waiterKeys;
        CallEnd callerEnd, waiterEnd;
    } cases[] = {
        {"the same game plays without a question", calls, "", "", CallEnd::play, CallEnd::play},
        {"asked, both play anyway", pwad, "x", "\x1b[A", CallEnd::play, CallEnd::play},
        {"asked, ESC on one side hangs up both", pwad, "\x1b", "x", CallEnd::weHungUp, CallEnd::theyHungUp},
        {"asked, an input that ended hangs up", pwad, "x", "", CallEnd::theyHungUp, CallEnd::weHungUp},
    };
    for (const auto& c : cases) {
        Link link;
        Pipe callerInput, waiterInput;
        // The keys are in the pipe before either side starts. They are few enough to fit its
        // buffer, so the write does not block without a reader.
        if (write(callerInput.ends[1], c.callerKeys.data(), c.callerKeys.size()) < 0) FAIL();
        if (write(waiterInput.ends[1], c.waiterKeys.data(), c.waiterKeys.size()) < 0) FAIL();
        // With the writing end closed, the reader meets the end of the input after the keys. Left
        // open, a side that was asked but given no key would go on waiting.
        close(callerInput.ends[1]);
        close(waiterInput.ends[1]);
        // Marks the ends as closed. Descriptor numbers are reused, so closing the old numbers
        // again in the destructor could close something else.
        callerInput.ends[1] = waiterInput.ends[1] = -1;
        Side caller, waiter;
        // The waiting side needs its own thread because each side waits for the other. The thread
        // refers to locals of this loop, so it must be joined before they go.
        std::thread other([&] { callSide(link.b, waits, waiterInput.ends[0], waiter); });
        callSide(link.a, c.caller, callerInput.ends[0], caller);
        // Only after this may the waiter's results be read. It also has to come before the ASSERT
        // lines, which leave the function: destroying a thread that was not joined ends the
        // program.
        other.join();
        EXPECT_TRUE(caller.greeting.ours && waiter.greeting.ours) << c.what;
        ASSERT_TRUE(caller.told.theirs && waiter.told.theirs) << c.what << caller.told.problem << waiter.told.problem;
        // What the waiter decoded is set against what the caller started from, so this covers the
        // whole way over the socket.
        EXPECT_EQ(encodeDescription(*waiter.told.theirs), encodeDescription(c.caller)) << c.what;
        EXPECT_GE(caller.told.roundTripMs, 0) << c.what;
        EXPECT_EQ(caller.end, c.callerEnd) << c.what;
        EXPECT_EQ(waiter.end, c.waiterEnd) << c.what;
        // After a hang-up there is no game to carry, so only the cases that play go on to use the
        // link.
        if (c.callerEnd != CallEnd::play) continue;
        // Nothing of the exchange is left over for the game.
        const char game[] = "game";
        // Sends four bytes without the closing NUL; the zeroed buffer on the other end supplies
        // it. Any byte left from the exchange would arrive first and spoil the count or the text.
        ASSERT_EQ(send(link.a, game, 4, 0), 4);
        char got[8] = {};
        EXPECT_EQ(recv(link.b, got, sizeof got, 0), 4) << c.what;
        EXPECT_STREQ(got, "game") << c.what;
    }
}

// Reading the greeting uses up bytes that a peer without this program meant for the game. They
// must be handed back in received, and reading must stop at the first byte that does not fit, so
// that the two parts together are still the full stream.
TEST(CallExchange, APeerThatIsNotThisProgramKeepsItsBytesForTheGame) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* what;
        std::string sent;
        // Includes the byte that did not fit. From the null modem's seven bytes, \xFF could begin
        // a greeting and \x03 could not, so two are kept and "ID123" stays in the socket. In the
        // second case the fourth byte is the first wrong one, so four are kept.
        std::string kept;
    } cases[] = {
        // A DOSBox null modem sends its line state first.
        {"a DOSBox null modem", std::string("\xFF\x03ID123", 7), std::string("\xFF\x03", 2)},
        {"the greeting's start, then other bytes", std::string("\xFF\x48\xFF\x71rest", 8),
         std::string("\xFF\x48\xFF\x71", 4)},
        {"nothing at all", "", ""},
    };
    for (const auto& c : cases) {
        Link link;
        if (!c.sent.empty()) {
            ASSERT_EQ(send(link.b, c.sent.data(), c.sent.size(), 0), ssize_t(c.sent.size()));
        }
        // The short wait bounds the case where the peer sends nothing: the call then returns with
        // nothing received.
        const Greeting greeting = readGreeting(link.a, 200);
        EXPECT_FALSE(greeting.ours) << c.what;
        EXPECT_EQ(greeting.received, c.kept) << c.what;
        // What it did not read is still there for the game.
        if (c.sent.size() > c.kept.size()) {
            // Read only when something should be left, since recv on an open link without data
            // would block. Seven bytes sent and two kept leave five; eight and four leave four.
            char rest[16] = {};
            EXPECT_EQ(recv(link.a, rest, sizeof rest, 0), ssize_t(c.sent.size() - c.kept.size())) << c.what;
        }
    }
}
