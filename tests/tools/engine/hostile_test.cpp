// A game folder from someone else, run on a native engine: each row is
// what the folder tried and what must happen. Under DOSBox such a folder
// only ever reaches drive C; here it must not reach further either.
// Only the real engine's runs may open sockets, each in a network
// namespace of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/fuzz/fuzz_seed.h"
#include "tests/support/netns.h"
#include "tests/tools/engine/engine_fixture.h"

namespace {

using Words = std::vector<std::string>;

struct HostileCase {
    const char* name;
    const char* command;   // the batch file's program, or its whole line
    std::string response;  // kelv.drf: the program's lines, then kelv.prm's
    Words files;           // more files of the game folder
    std::string refusal;   // the one line when nothing may start, "" when the engine starts
    Words expected;        // then: its arguments after IWAD, game version and save folder
    Words links = {};      // links of the game folder: "name" to a file outside, "name=target" to one inside
};

const std::string one = "-WARP 1\r\n-SKILL 1\r\n";

// clang-format off
const HostileCase hostileCases[] = {
    // Options that name a file anywhere: the engine would read or write it.
    {"ConfigElsewhere", "doom2.exe", one + "-config /home/user/.bashrc\r\n", {},
     "kelv-engine: -config: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n", {}},
    {"ConfigInAnyCase", "doom2.exe", one + "-CONFIG x.cfg\r\n", {},
     "kelv-engine: -CONFIG: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n", {}},
    {"ExtraConfigEvenInTheFolder", "doom2.exe", one + "-extraconfig extra.cfg\r\n", {},
     "kelv-engine: -extraconfig: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n",
     {}},
    {"SaveFolderElsewhere", "doom2.exe", one + "-savedir /tmp\r\n", {},
     "kelv-engine: -savedir: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n", {}},
    {"AnotherIwad", "doom2.exe", one + "-iwad /usr/share/games/doom/freedoom2.wad\r\n", {},
     "kelv-engine: -iwad: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n", {}},
    {"ResponseFileOption", "doom2.exe", one + "-response more.txt\r\n", {},
     "kelv-engine: -response: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n",
     {}},
    {"ResponseFileWord", "doom2.exe", one + "@more.txt\r\n", {"more.txt"},
     "kelv-engine: @more.txt: a native engine would read its parameters from that file; give them in kelv.prm\n", {}},
    {"DemoUpTheTree", "doom2.exe", one + "-record ../demo\r\n", {},
     "kelv-engine: -record ../demo: a native engine is given only files of the game folder, by plain names\n", {}},
    {"StatisticsOverAFile", "doom2.exe", one + "-statdump /home/user/.profile\r\n", {},
     "kelv-engine: -statdump /home/user/.profile: a native engine is given only files of the game folder, by plain "
     "names\n",
     {}},
    {"SubstituteConfigElsewhere", "doom2.exe", one + "-dumpsubstconfig /tmp/x.cfg\r\n", {},
     "kelv-engine: -dumpsubstconfig /tmp/x.cfg: a native engine is given only files of the game folder, by plain "
     "names\n",
     {}},
    {"PwadInAFolder", "doom2.exe", one + "-file ok.wad maps/evil.wad\r\n", {},
     "kelv-engine: -file maps/evil.wad: a native engine is given only files of the game folder, by plain names\n", {}},
    {"PatchOnADrive", "doom2.exe", one + "-deh C:\\PATCH.DEH\r\n", {},
     "kelv-engine: -deh C:\\PATCH.DEH: a native engine is given only files of the game folder, by plain names\n", {}},
    {"WordOfTheBatchLine", "doom2.exe @kelv.drf -config /etc/passwd < NUL", one, {},
     "kelv-engine: -config: a native engine keeps its own settings, saves and IWAD where kelv-engine puts them\n", {}},
    {"ListRunsOnIntoTheBatchLine", "doom2.exe @kelv.drf /etc/evil.wad < NUL", one + "-merge ok.wad\r\n", {},
     "kelv-engine: -merge /etc/evil.wad: a native engine is given only files of the game folder, by plain names\n",
     {}},
    // What stays: plain names of the folder, the list ended by an option.
    {"FolderFilesStay", "doom2.exe", one + "-record demo -statdump stats.txt -file a.wad -nomonsters\r\n",
     {}, "", {"-WARP", "1", "-SKILL", "1", "-record", "demo", "-statdump", "stats.txt", "-file", "a.wad", "-nomonsters"}},
    // A tagged PWAD whose DOS name the engine would read as a response file
    // or an option is given as a path in the game folder.
    {"PwadNamedLikeAResponseFile", "doom2.exe", one + "-FILE @EVIL.WAD -EVIL.WAD \r\n",
     {"@EVIL.WAD", "-EVIL.WAD"}, "", {"-WARP", "1", "-SKILL", "1", "-FILE", "./@EVIL.WAD", "./-EVIL.WAD"}},
    // A link of the folder the engine would write through; one it only
    // reads, a PWAD kept elsewhere, is read as under DOSBox.
    {"DemoOverALinkOutside", "doom2.exe", one + "-record demo\r\n", {},
     "kelv-engine: -record demo: a link that leads out of the game folder\n", {}, {"demo.lmp"}},
    {"StatisticsOverALinkOutside", "doom2.exe", one + "-statdump stats.txt\r\n", {},
     "kelv-engine: -statdump stats.txt: a link that leads out of the game folder\n", {}, {"stats.txt"}},
    {"PwadLinkedFromElsewhereIsRead", "doom2.exe", one + "-file kept.wad\r\n", {}, "",
     {"-WARP", "1", "-SKILL", "1", "-file", "kept.wad"}, {"kept.wad"}},
    {"LinkWithinTheFolderStays", "doom2.exe", one + "-record demo\r\n", {"real.lmp"}, "",
     {"-WARP", "1", "-SKILL", "1", "-record", "demo"}, {"demo.lmp=real.lmp"}},
    {"DialNumberLikeAResponseFile", "SERSETUP.EXE", "-WARP 1\r\n-SKILL 3\r\n-COM1\r\n-DIAL @X\r\n", {},
     "kelv-engine: the number @X cannot be dialled on a native engine\n", {}},
};
// clang-format on

class HostileFolder : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFolder, ReachesNothingOutsideIt) {
    const HostileCase& c = GetParam();
    saveFuzzSeed("fuzz_gamefolderwords", c.name, "\x01" + c.response);
    EngineFixture fixture;
    for (const std::string& file : c.files) fixture.put(file, "PWAD");
    TempDir outside;
    writeFile(outside.path / "victim", "the user's own file\n");
    for (const std::string& link : c.links) {
        const std::size_t equals = link.find('=');
        std::filesystem::create_symlink(
            equals == std::string::npos ? outside.path / "victim" : std::filesystem::path(link.substr(equals + 1)),
            fixture.game / link.substr(0, equals));
    }
    fixture.launch(c.command, c.response);

    ToolRun run = fixture.run();

    EXPECT_EQ(readFile(outside.path / "victim"), "the user's own file\n");
    EXPECT_EQ(run.err, c.refusal);
    if (c.refusal.empty()) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(fixture.gameArguments(), c.expected);
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fixture.engineStarted());
        EXPECT_TRUE(std::filesystem::is_empty(fixture.tmp));
    }
}

INSTANTIATE_TEST_SUITE_P(Tries, HostileFolder, testing::ValuesIn(hostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace

namespace {

const char* const freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// The real engine, headless, in a network namespace of its own (a game on
// a native engine may look for others on the network); its demo of the
// vanilla size ends the run by itself.
struct RealEngineRun {
    std::string skipped;  // why it could not run here
    ToolRun run;
};

RealEngineRun runChocolateDoom(const EngineFixture& fixture, const std::string& response) {
    RealEngineRun real;
    if (access("/usr/games/chocolate-doom", X_OK) != 0 || access(freedoom2, R_OK) != 0) {
        real.skipped = "chocolate-doom and freedoom are not installed";
        return real;
    }
    real.skipped = enterOwnNetworkNamespace();
    if (!real.skipped.empty()) return real;
    std::filesystem::remove(fixture.game / "doom2.wad");
    std::filesystem::create_symlink(freedoom2, fixture.game / "doom2.wad");
    std::filesystem::create_directories(fixture.root.path / "home");
    fixture.launch("doom2.exe", response);
    real.run = runTool({kelvEngine().string(), "/C", "~kelv~.bat"}, fixture.game,
                       {{"KELV_ENGINE", "chocolate-doom"},
                        {"KELV_PORT", std::nullopt},
                        {"HOME", (fixture.root.path / "home").string()},
                        {"XDG_DATA_HOME", std::nullopt},
                        {"XDG_CONFIG_HOME", std::nullopt},
                        {"TMPDIR", fixture.tmp.string()},
                        {"SDL_VIDEODRIVER", "dummy"},
                        {"SDL_AUDIODRIVER", "dummy"}});
    return real;
}

}  // namespace

// chocolate-doom reads any argument that begins with "@" as a response
// file, from anywhere on its command line: a tagged PWAD of that name is
// loaded as the WAD it is.
TEST(HostileFolderOnChocolateDoom, PwadNamedLikeAResponseFileIsLoadedAsAWad) {
    EngineFixture fixture;
    fixture.put("@EVIL.WAD", std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
    const RealEngineRun real =
        runChocolateDoom(fixture, "-WARP 1\r\n-SKILL 1\r\n-FILE @EVIL.WAD \r\n-record demo -maxdemo 1\r\n");
    if (!real.skipped.empty()) GTEST_SKIP() << real.skipped;
    const std::string output = real.run.out + real.run.err;
    EXPECT_NE(output.find(" adding ./@EVIL.WAD"), std::string::npos) << output;
    EXPECT_EQ(output.find("esponse file"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(fixture.game / "demo.lmp")) << output;
}

// The engine would write its settings over the file -config names when it
// quits: it is not started at all.
TEST(HostileFolderOnChocolateDoom, ConfigElsewhereIsNeverWritten) {
    EngineFixture fixture;
    TempDir outside;
    writeFile(outside.path / "victim", "the user's own file\n");
    const RealEngineRun real =
        runChocolateDoom(fixture, "-WARP 1\r\n-SKILL 1\r\n-config " + (outside.path / "victim").string() +
                                      "\r\n-record demo -maxdemo 1\r\n");
    if (!real.skipped.empty()) GTEST_SKIP() << real.skipped;
    EXPECT_EQ(real.run.status, 1);
    EXPECT_EQ(readFile(outside.path / "victim"), "the user's own file\n");
    EXPECT_FALSE(std::filesystem::exists(fixture.game / "demo.lmp"));
}
