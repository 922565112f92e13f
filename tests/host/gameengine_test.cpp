// Which engine runs a game folder's games, and which IWAD a native engine
// plays, in folders and search paths of the test's making.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host/gameengine.h"
#include "tests/support/hostfiles.h"

namespace {

namespace fs = std::filesystem;

// The length 8 is given because the literal holds zero bytes: without it the string would end
// after the third byte. With the 56 zeros the file is 64 bytes long.
const std::string mzProgram = std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + std::string(56, '\0');

struct EngineCase {
    const char* name;
    const char* engine;  // KELV_ENGINE, null for unset
    const char* game;    // DOOM2.EXE's name and bytes, null for none
    // "MZ" is shorthand for the 64 bytes of mzProgram; other text is written as it stands. Null
    // goes with a null game.
    const char* gameBytes;
    std::vector<const char*> installed;  // programs on the search path
    EngineKind kind;
    // Must not be null, since the test reads its first character. "" means no path is expected,
    // also for a native engine that is named but missing.
    const char* program;  // the native engine chosen, by name
    const char* problem;
};

// clang-format off
const EngineCase engineCases[] = {
    {"DosGameWithDosbox", nullptr, "DOOM2.EXE", "MZ", {"dosbox", "chocolate-doom"}, EngineKind::dosbox, "", ""},
    {"DosGameInAnyCase", nullptr, "Doom2.exe", "MZ", {"dosbox", "chocolate-doom"}, EngineKind::dosbox, "", ""},
    // An empty file or a stand-in is not the DOS game.
    {"EmptyGameFile", nullptr, "doom2.exe", "", {"dosbox", "chocolate-doom"}, EngineKind::native, "chocolate-doom",
     ""},
    {"NotAnMzProgram", nullptr, "doom2.exe", "x", {"dosbox", "crispy-doom"}, EngineKind::native, "crispy-doom", ""},
    {"DosGameWithoutDosbox", nullptr, "DOOM2.EXE", "MZ", {"crispy-doom"}, EngineKind::native, "crispy-doom", ""},
    {"ChocolateBeforeCrispy", nullptr, nullptr, nullptr, {"crispy-doom", "chocolate-doom", "dosbox"},
     EngineKind::native, "chocolate-doom", ""},
    {"NothingToPlayOn", nullptr, nullptr, nullptr, {"dosbox"}, EngineKind::none, "",
     "Nothing to play on: apt-get install chocolate-doom freedoom, or put DOOM2.EXE in this folder and apt-get "
     "install dosbox."},
    {"DosGameWithNothingToRunIt", nullptr, "DOOM2.EXE", "MZ", {}, EngineKind::none, "",
     "Nothing can run DOOM2.EXE: apt-get install dosbox (or chocolate-doom and freedoom)."},
    // The setting decides, whatever the folder holds.
    {"SettingDosbox", "dosbox", nullptr, nullptr, {"chocolate-doom"}, EngineKind::dosbox, "", ""},
    {"SettingNamesAnEngine", "crispy-doom", "DOOM2.EXE", "MZ", {"dosbox", "chocolate-doom", "crispy-doom"},
     EngineKind::native, "crispy-doom", ""},
    // A named engine is the one, also when it is not there: its launch says so.
    {"SettingNamesAMissingEngine", "crispy-doom", nullptr, nullptr, {"chocolate-doom"}, EngineKind::native, "",
     "crispy-doom is not installed (engine setting): apt-get install crispy-doom."},
    {"SettingNamesAMissingPath", "/nowhere/doom", nullptr, nullptr, {"chocolate-doom"}, EngineKind::native, "",
     "No engine at /nowhere/doom (engine setting)."},
};
// clang-format on

class EngineChoice : public testing::TestWithParam<EngineCase> {};

// Lays out a game folder and a bin folder of stub programs, then hands decideEngine that bin
// folder as the search path, so that a row's own list says what is installed. The null second
// argument leaves the DOSBox setting unset; the plain test below covers it.
TEST_P(EngineChoice, FollowsTheSettingElseTheFolder) {
    const EngineCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.path / "game");
    fs::create_directories(dir.path / "bin");
    // Comparing with a std::string compares characters, where two plain pointers would compare
    // addresses. A null gameBytes must not reach the comparison, so the check of game comes first.
    if (c.game) writeFile(dir.path / "game" / c.game, c.gameBytes == std::string("MZ") ? mzProgram : c.gameBytes);
    for (const char* program : c.installed) {
        writeFile(dir.path / "bin" / program, "#!/bin/sh\n");
        chmod((dir.path / "bin" / program).c_str(), 0755);
    }
    const std::string searchPath = (dir.path / "bin").string();
    const EngineDecision decision = decideEngine(c.engine, nullptr, (dir.path / "game").string(), searchPath.c_str());
    EXPECT_EQ(decision.kind, c.kind);
    // The choice is a full path: crispy-doom in a row stands for bin/crispy-doom under the test's
    // folder.
    EXPECT_EQ(decision.program, *c.program ? (dir.path / "bin" / c.program).string() : "");
    EXPECT_EQ(decision.problem, c.problem);
}

// The row's name ends the test's full name, as in
// Folders/EngineChoice.FollowsTheSettingElseTheFolder/EmptyGameFile. GoogleTest takes letters,
// digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Folders, EngineChoice, testing::ValuesIn(engineCases),
                         [](const testing::TestParamInfo<EngineCase>& info) { return info.param.name; });

// The search path leads nowhere, so DOSBox can come from the setting alone. A path that exists is
// taken under whatever file name it has; one that does not exist gives no engine, even though the
// folder holds a DOS game.
TEST(EngineChoice, DosboxSettingNamesTheProgram) {
    TempDir dir;
    writeFile(dir.path / "DOOM2.EXE", mzProgram);
    writeFile(dir.path / "my-dosbox", "#!/bin/sh\n");
    chmod((dir.path / "my-dosbox").c_str(), 0755);
    const std::string folder = dir.path.string(), mine = (dir.path / "my-dosbox").string();
    EXPECT_EQ(decideEngine(nullptr, mine.c_str(), folder, "/nowhere").kind, EngineKind::dosbox);
    EXPECT_EQ(decideEngine(nullptr, "/nowhere/dosbox", folder, "/nowhere").kind, EngineKind::none);
}

struct IwadCase {
    const char* name;
    std::vector<const char*> files;  // under the test's folder: game/, dir/, path1/, path2/, system/
    bool wadDir, wadPath;            // DOOMWADDIR is dir, DOOMWADPATH is path1:path2
    const char* found;               // "" for none
};

// The rows fix two passes. First doom2.wad is looked for in the game folder, DOOMWADDIR,
// DOOMWADPATH and the system folders, in that order; then freedoom2.wad in the same places without
// the game folder. So system/doom2.wad beats dir/freedoom2.wad, and game/freedoom2.wad is passed
// over. A doom.wad does not count.
const IwadCase iwadCases[] = {
    {"FolderFirst", {"game/DOOM2.WAD", "dir/doom2.wad", "system/doom2.wad"}, true, false, "game/DOOM2.WAD"},
    {"ThenDoomWadDir", {"dir/doom2.wad", "path1/doom2.wad", "system/doom2.wad"}, true, true, "dir/doom2.wad"},
    {"ThenDoomWadPath", {"path2/doom2.wad", "system/doom2.wad"}, true, true, "path2/doom2.wad"},
    {"ThenTheSystems", {"system/doom2.wad", "dir/freedoom2.wad"}, true, true, "system/doom2.wad"},
    {"FreedoomLast", {"system/freedoom2.wad", "path1/freedoom2.wad"}, true, true, "path1/freedoom2.wad"},
    {"FreedoomInTheSystem", {"system/freedoom2.wad", "game/freedoom2.wad"}, false, false, "system/freedoom2.wad"},
    // The variables are not looked at when unset.
    {"UnsetVariables", {"dir/doom2.wad", "path1/doom2.wad"}, false, false, ""},
    {"None", {"game/doom.wad"}, true, true, ""},
};

class IwadSearchOrder : public testing::TestWithParam<IwadCase> {};

TEST_P(IwadSearchOrder, IsTheEngines) {
    const IwadCase& c = GetParam();
    TempDir dir;
    // All five folders exist in each row, so a row that finds nothing does so for want of a file,
    // not of a folder.
    for (const char* sub : {"game", "dir", "path1", "path2", "system"}) fs::create_directories(dir.path / sub);
    for (const char* file : c.files) writeFile(dir.path / file, "IWAD");
    std::map<std::string, std::string> variables;
    if (c.wadDir) variables["DOOMWADDIR"] = (dir.path / "dir").string();
    if (c.wadPath) variables["DOOMWADPATH"] = (dir.path / "path1").string() + ":" + (dir.path / "path2").string();
    // Answers as getenv does, null for unset. The pointer leads into a string held by the map, so
    // the map must outlive the search and stay unchanged during it.
    const VariableLookup lookup = [&](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    };
    const IwadSearch search = findIwad((dir.path / "game").string(), lookup, {(dir.path / "system").string()});
    EXPECT_EQ(search.path, *c.found ? (dir.path / c.found).string() : "");
    // A search that succeeds has nothing to explain; one that fails must name the places it tried.
    if (*c.found) {
        EXPECT_EQ(search.looked, "");
    } else {
        // wadDir answers for both variables here, so a row that finds nothing must set both or
        // neither. "None" sets both and expects them listed before the system folder;
        // "UnsetVariables" sets neither and expects the system folder alone.
        std::string where = c.wadDir ? "DOOMWADDIR (" + (dir.path / "dir").string() + "), DOOMWADPATH (" +
                                           (dir.path / "path1").string() + ":" + (dir.path / "path2").string() + ") or "
                                     : "";
        EXPECT_EQ(search.looked, "No IWAD for the engine: no doom2.wad here, nor doom2.wad or freedoom2.wad in " +
                                     where + (dir.path / "system").string() + " (apt-get install freedoom).");
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, IwadSearchOrder, testing::ValuesIn(iwadCases),
                         [](const testing::TestParamInfo<IwadCase>& info) { return info.param.name; });

}  // namespace
