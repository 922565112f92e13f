// The program as an install leaves it: cmake --install into a folder of the
// test's own, then the installed kelv, kelv-demo and kelv-desktop run as a
// user runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/host/config.h"
#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/terminal/doomfiles.h"
#include "tests/terminal/tmuxsession.h"
#ifdef KELV_WINDOW_TESTS
#include "tests/window/xsession.h"
#endif

namespace {

namespace fs = std::filesystem;

// Runs a shell command; its output (standard error too) and its exit status.
ShellRun shell(const std::string& command) { return runShell(command + " 2>&1 </dev/null"); }

// A script that runs as a program.
void writeProgram(const fs::path& path, const std::string& script) {
    writeFile(path, script);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// An install of this build under <folder>/usr, gone with the folder.
struct InstalledTree {
    fs::path root;
    fs::path prefix;
    ShellRun install;

    InstalledTree() {
        char pattern[] = "/tmp/kelv-install-XXXXXX";
        root = mkdtemp(pattern);
        prefix = root / "usr";
        install = shell(shellQuoted(KELV_CMAKE_COMMAND) + " --install " + shellQuoted(KELV_BUILD_DIR) + " --prefix " +
                        shellQuoted(prefix.string()));
    }
    ~InstalledTree() { fs::remove_all(root); }
    InstalledTree(const InstalledTree&) = delete;
    InstalledTree& operator=(const InstalledTree&) = delete;

    fs::path bin(const std::string& name) const { return prefix / "bin" / name; }
};

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the installed program is not tried";
        ASSERT_EQ(tree.install.status, 0) << tree.install.output;
    }

    // A DOSBox that only notes that it ran: the bridge is what is under test.
    std::string fakeDosbox(const TmuxSession& session) {
        std::string program = session.dir + "/fake-dosbox";
        writeProgram(program, "#!/bin/sh\necho \"$0\" > " + shellQuoted(session.dir + "/dosbox.ran") + "\n");
        return program;
    }

    // The installed kelv, with COMSPEC and KELV_BRIDGE unset and the fake
    // DOSBox, runs the game alone (F3) and is left for DOS.
    void runGameAloneAndLeave(TmuxSession& session) {
        session.program = tree.bin("kelv").string();
        session.start(
            "-u COMSPEC -u KELV_BRIDGE KELV_ENGINE=dosbox KELV_COLOURS=24bit KELV_AUDIO_DEVICE=hw:99 KELV_DOSBOX=" +
            fakeDosbox(session));
        ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
        session.keys("F3");
        ASSERT_TRUE(session.waitFor(promptWaiting)) << session.capture().all();
        session.keys("Escape");
        ASSERT_TRUE(session.waitForExit()) << session.capture().all();
    }

    InstalledTree tree;
};

// The installed program finds the installed bridge from its own place, and
// the bridge starts DOSBox.
TEST_F(Installed, LaunchesRunThroughTheInstalledBridge) {
    TmuxSession session;
    ASSERT_NO_FATAL_FAILURE(runGameAloneAndLeave(session));
    EXPECT_FALSE(session.record("dosbox.ran").empty()) << session.record("stderr.txt");
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_EQ(session.record("stderr.txt"), "");
}

// The installed kelv hands the window over to the installed window program:
// it is the one that reads the window's font.
TEST(InstalledWindow, IsTheInstalledWindowProgram) {
    InstalledTree tree;
    ASSERT_EQ(tree.install.status, 0) << tree.install.output;
    EXPECT_TRUE(fs::exists(tree.prefix / "lib/morvane2/kelv-window"));
    const ShellRun run = shell("cd " + shellQuoted(tree.root.string()) +
                               " && KELV_DISPLAY=window KELV_FONT=/none.psf " + shellQuoted(tree.bin("kelv").string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "kelv: cannot use the console font /none.psf: No such file or directory\n");
}

// A tool beside the program wins over the installed one, as in a build tree,
// so a build never runs a copy installed elsewhere.
TEST_F(Installed, ToolsBesideTheProgramComeFirst) {
    TmuxSession session;
    writeProgram(tree.bin("bridge"), "#!/bin/sh\necho \"$@\" > bridge.ran\n");
    ASSERT_NO_FATAL_FAILURE(runGameAloneAndLeave(session));
    EXPECT_EQ(session.record("bridge.ran"), "/C doom2.exe\n");
    EXPECT_EQ(session.record("dosbox.ran"), "");
}

// kelv-demo writes the demo into a folder of its own and opens the menu
// there; a launch shows what DOS would run.
TEST_F(Installed, DemoOpensInItsOwnFolder) {
    TmuxSession session;
    session.program = tree.bin("kelv-demo").string();
    session.start("-u COMSPEC KELV_COLOURS=24bit KELV_AUDIO_DEVICE=hw:99 XDG_DATA_HOME=" + session.dir + "/data");
    ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
    const fs::path demo = fs::path(session.dir) / "data/morvane2/demo";
    EXPECT_TRUE(fs::exists(demo / "CASTLE.WAD"));
    EXPECT_TRUE(fs::exists(demo / "modem.num"));
    session.keys("F1");
    ASSERT_TRUE(session.waitForText("Demo command interpreter: DOS would run this now.")) << session.capture().all();
    EXPECT_TRUE(session.waitForText("doom2.exe @kelv.drf < NUL")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor(promptWaiting)) << session.capture().all();
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit()) << session.capture().all();
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_TRUE(fs::exists(demo / "kelv.dat"));
}

// The manual page is found by each of the three names and shows the page.
TEST_F(Installed, ManualPageByEachName) {
    if (shell("command -v man").status != 0) GTEST_SKIP() << "man is not installed";
    auto page = [&](const std::string& name) {
        return shell("MANPATH=" + shellQuoted((tree.prefix / "share/man").string()) + " MANWIDTH=80 MANPAGER=cat man " +
                     name);
    };
    const ShellRun kelv = page("kelv");
    ASSERT_EQ(kelv.status, 0) << kelv.output;
    EXPECT_EQ(kelv.output.rfind("KELV(1)", 0), 0u) << kelv.output;
    EXPECT_NE(kelv.output.find("KELV_ENGINE"), std::string::npos) << kelv.output;
    for (const char* alias : {"kelv-demo", "kelv-desktop"}) {
        const ShellRun same = page(alias);
        EXPECT_EQ(same.status, 0) << alias;
        EXPECT_EQ(same.output, kelv.output) << alias;
    }
}

// Which folder the desktop start plays in. The program and the demo are
// stand-ins that note where they were started and how; the native engine's
// answer to whether a folder can be played is the case's.
TEST(DesktopStart, FindsTheGameFolder) {
    InstalledTree tree;
    ASSERT_EQ(tree.install.status, 0) << tree.install.output;
    const fs::path bin = tree.root / "starter";
    const fs::path game = tree.root / "games/doom II";
    const fs::path empty = tree.root / "empty";
    const fs::path record = tree.root / "started";
    const fs::path remembered = tree.root / "config/morvane2/game-folder";
    fs::create_directories(bin);
    fs::create_directories(game);
    fs::create_directories(empty);
    writeFile(game / "DOOM2.EXE", "x");
    fs::copy_file(tree.bin("kelv-desktop"), bin / "kelv-desktop");
    writeProgram(bin / "kelv",
                 "#!/bin/sh\necho \"kelv in $(pwd -P) on the $KELV_DISPLAY\" > " + shellQuoted(record) + "\n");
    writeProgram(bin / "kelv-demo",
                 "#!/bin/sh\necho \"the demo on the $KELV_DISPLAY\" > " + shellQuoted(record) + "\n");
    const fs::path playable = tree.root / "playable";
    fs::create_directories(tree.root / "lib/morvane2");
    writeProgram(tree.root / "lib/morvane2/kelv-engine",
                 "#!/bin/sh\n[ \"$1\" = --playable ] || exit 9\nexit $(cat " + shellQuoted(playable) + ")\n");
    const fs::path withIwad = tree.root / "wads";
    fs::create_directories(withIwad);
    writeFile(withIwad / "Doom2.Wad", "IWAD");
    const fs::path own = tree.root / ".local/share/morvane2/game";
    // kelv-engine --playable: 0 an engine and an IWAD, 3 an engine alone,
    // 1 no engine.
    constexpr int canPlay = 0, noIwad = 3, noEngine = 1;

    struct Case {
        const char* name;
        std::optional<std::string> rememberedBefore;
        std::optional<std::string> argument;
        std::string started;
        std::optional<std::string> rememberedAfter;
        int native = noEngine;
    };
    const std::string inGame = "kelv in " + game.string() + " on the window\n";
    // clang-format off
    const Case cases[] = {
        {"nothing known opens the demo", {}, {}, "the demo on the window\n", {}},
        {"a game folder given is played and remembered", {}, game.string(), inGame, game.string() + "\n"},
        {"a file given names its folder", {}, (game / "DOOM2.EXE").string(), inGame, game.string() + "\n"},
        {"the remembered folder is played", game.string() + "\n", {}, inGame, game.string() + "\n"},
        {"a folder without the game is played but not remembered", game.string() + "\n", empty.string(),
         "kelv in " + empty.string() + " on the window\n", game.string() + "\n"},
        {"a remembered folder that is gone opens the demo", (tree.root / "gone").string() + "\n", {},
         "the demo on the window\n", (tree.root / "gone").string() + "\n"},
        {"with an engine and an IWAD nothing known opens a game folder of its own", {}, {},
         "kelv in " + own.string() + " on the window\n", {}, canPlay},
        {"an engine without an IWAD opens the demo", {}, {}, "the demo on the window\n", {}, noIwad},
        {"a remembered folder wins over its own", game.string() + "\n", {}, inGame, game.string() + "\n", canPlay},
        {"a folder with an IWAD is remembered", {}, withIwad.string(),
         "kelv in " + withIwad.string() + " on the window\n", withIwad.string() + "\n"},
        {"any folder is remembered when an engine is installed", {}, empty.string(),
         "kelv in " + empty.string() + " on the window\n", empty.string() + "\n", noIwad},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tree.root / "config");
        fs::remove_all(tree.root / ".local");
        writeFile(playable, std::to_string(c.native) + "\n");
        fs::remove(record);
        if (c.rememberedBefore) {
            fs::create_directories(remembered.parent_path());
            writeFile(remembered, *c.rememberedBefore);
        }
        const ShellRun run =
            shell("cd " + shellQuoted(tree.root.string()) +
                  " && env -u KELV_DISPLAY -u XDG_DATA_HOME HOME=" + shellQuoted(tree.root.string()) +
                  " XDG_CONFIG_HOME=" + shellQuoted((tree.root / "config").string()) + " sh " +
                  shellQuoted((bin / "kelv-desktop").string()) + (c.argument ? " " + shellQuoted(*c.argument) : ""));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(readFile(record), c.started);
        // Its own folder holds nothing but what the player puts there.
        if (c.started.find(own.string()) != std::string::npos) {
            EXPECT_TRUE(fs::is_empty(own));
        }
        if (c.rememberedAfter) EXPECT_EQ(readFile(remembered), *c.rememberedAfter);
        else EXPECT_FALSE(fs::exists(remembered));
    }
}

#ifdef KELV_WINDOW_TESTS
// The desktop entry as a new user meets it, with chocolate-doom and Freedoom
// installed: kelv-desktop with a fresh HOME and no setting opens its window
// in a game folder of its own, and F1 plays there. Run on this build's
// install, or on the installed package when MORVANE2_TEST_PREFIX names its
// prefix (/usr).
TEST(DesktopWindow, OpensItsOwnGameFolderAndF1Plays) {
    if (!windowToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (installedEngine("chocolate-doom").empty()) GTEST_SKIP() << "chocolate-doom is not installed";
    if (!isFile(freedoom2)) GTEST_SKIP() << "no " << freedoom2 << " (the freedoom package)";
    ScreenOracle oracle;
    if (!oracle.fontRead) GTEST_SKIP() << "console-data is not installed";
    // The X server's sockets, and the engine's, are the test's own.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    std::optional<InstalledTree> tree;
    fs::path prefix;
    if (const char* installed = std::getenv("MORVANE2_TEST_PREFIX"); installed && *installed) {
        prefix = installed;
    } else {
        tree.emplace();
        ASSERT_EQ(tree->install.status, 0) << tree->install.output;
        prefix = tree->prefix;
    }
    XServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    WindowProgram program(server);
    program.program = (prefix / "bin/kelv-desktop").string();
    const std::string home = program.dir + "/home";
    fs::create_directories(home);
    std::vector<std::string> environment = {"HOME=" + home,
                                            "XDG_CONFIG_HOME=" + home + "/.config",
                                            "XDG_DATA_HOME=" + home + "/.local/share",
                                            "COMSPEC=",
                                            "DOOMWADDIR=",
                                            "DOOMWADPATH=",
                                            "SDL_AUDIODRIVER=dummy"};
    for (const SettingKey& key : settingKeys())
        if (std::string(key.variable) != "KELV_DISPLAY") environment.push_back(std::string(key.variable) + "=");
    program.start(environment);
    ASSERT_TRUE(program.waitForWindow(60)) << program.readFile("stderr.txt");
    ASSERT_TRUE(program.waitFor(
        [&](const WindowPicture& p) { return oracle.textAt(p, 27, 3, 27) == "Morvane 2 for DOOM 2 v1.666"; }, 60))
        << program.readFile("stderr.txt");

    const fs::path own = fs::path(home) / ".local/share/morvane2/game";
    ASSERT_TRUE(fs::is_directory(own));
    EXPECT_TRUE(fs::is_empty(own));
    EXPECT_FALSE(fs::exists(fs::path(home) / ".local/share/morvane2/demo"));
    // The engine records the game and ends by itself.
    writeFile(own / "kelv.prm", "-record demo -maxdemo 1\r\n");
    program.keys("F1");
    // The prompt after the game, on whichever row the launch's lines left it.
    const auto prompt = [&](const WindowPicture& p) {
        for (int row = 1; row <= 25; ++row)
            if (oracle.textAt(p, 1, row, 24) == "ESC for DOS, any other k") return true;
        return false;
    };
    ASSERT_TRUE(program.waitFor(prompt, 90)) << program.readFile("stderr.txt");
    std::optional<DemoHeader> demo = demoHeader(readFile(own / "demo.lmp"));
    ASSERT_TRUE(demo) << program.readFile("stdout.txt") << program.readFile("stderr.txt");
    EXPECT_EQ(demo->version, 106);
    EXPECT_EQ(demo->map, 1);
    EXPECT_EQ(readFile(own / "kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n-record demo -maxdemo 1\r\n");
    // The files there are the program's and the game's, and kelv.prm.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(own)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"demo.lmp", "kelv.dat", "kelv.drf", "kelv.prm"}));
    // The engine's window took the keyboard; the program's gets it back.
    ASSERT_TRUE(program.waitForWindow());
    program.keys("Escape");
    ASSERT_TRUE(program.waitForExit(30));
    EXPECT_EQ(program.exitStatus, 0) << program.readFile("stderr.txt");
}
#endif

// The KELV_ settings the installed programs read, from their sources: a C++
// string literal or a shell variable.
std::set<std::string> settingsRead() {
    const std::regex literal("\"(KELV_[A-Z0-9_]+)\""), variable("\\$\\{?(KELV_[A-Z0-9_]+)");
    std::set<std::string> names;
    for (const char* folder : {"app", "platform", "ui", "menu", "choosers", "launch", "tools", "packaging"}) {
        const fs::path root = fs::path(KELV_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            // CMake's own variables share the prefix.
            if (!entry.is_regular_file() || entry.path().filename() == "CMakeLists.txt") continue;
            const std::string text = readFile(entry.path());
            for (const std::regex* pattern : {&literal, &variable})
                for (std::sregex_iterator m(text.begin(), text.end(), *pattern), end; m != end; ++m)
                    names.insert((*m)[1]);
        }
    }
    return names;
}

// The settings in the README's table, less test.sh's own.
std::set<std::string> settingsInReadme() {
    const std::string readme = readFile(fs::path(KELV_SOURCE_DIR) / "README.md");
    const std::regex row("\\n\\| `(KELV_[A-Z0-9_]+)` \\|");
    std::set<std::string> names;
    for (std::sregex_iterator m(readme.begin(), readme.end(), row), end; m != end; ++m) names.insert((*m)[1]);
    names.erase("KELV_FUZZ_SECONDS");
    return names;
}

// The entries of the manual page's ENVIRONMENT section.
std::set<std::string> settingsInManual() {
    std::istringstream page(readFile(fs::path(KELV_SOURCE_DIR) / "docs/man/kelv.1"));
    const std::regex name("KELV_[A-Z0-9_]+");
    std::set<std::string> names;
    std::string line;
    bool environment = false, tag = false;
    while (std::getline(page, line)) {
        if (line.rfind(".SH", 0) == 0) environment = line == ".SH ENVIRONMENT";
        if (environment && tag)
            for (std::sregex_iterator m(line.begin(), line.end(), name), end; m != end; ++m) names.insert(m->str());
        tag = line == ".TP";
    }
    return names;
}

TEST(Manual, HasAnEntryForEverySetting) {
    const std::set<std::string> manual = settingsInManual();
    const std::set<std::string> read = settingsRead(), listed = settingsInReadme();
    // One setting of each source, so that a scan that finds nothing fails.
    ASSERT_TRUE(read.count("KELV_COLOURS") && read.count("KELV_DOSBOX")) << "the sources were not read";
    ASSERT_TRUE(listed.count("KELV_MOUSE")) << "the README's settings table was not read";
    for (const std::string& name : read)
        EXPECT_TRUE(manual.count(name)) << name << " is read but has no entry in kelv.1";
    for (const std::string& name : listed)
        EXPECT_TRUE(manual.count(name)) << name << " is in the README but has no entry in kelv.1";
}

// Each setting's row in the README gives the settings file's key for it,
// and the manual page names the key too.
TEST(Manual, EverySettingHasItsFileKey) {
    const std::string readme = readFile(fs::path(KELV_SOURCE_DIR) / "README.md");
    const std::string page = readFile(fs::path(KELV_SOURCE_DIR) / "docs/man/kelv.1");
    for (const SettingKey& key : settingKeys()) {
        const std::string variable = key.variable, fileKey = settingFileKey(key.variable);
        EXPECT_NE(readme.find("\n| `" + variable + "` | `" + fileKey + "` |"), std::string::npos) << variable;
    }
    EXPECT_NE(page.find("morvane2.conf"), std::string::npos);
}

// The manual page and the desktop entry, through the linters of the tools
// that read them.
TEST(Manual, PageAndDesktopEntryPassTheirLinters) {
    const fs::path source = KELV_SOURCE_DIR;
    struct Linter {
        const char* program;
        std::string command;
    };
    const Linter linters[] = {
        {"groff", "groff -man -ww -z " + shellQuoted((source / "docs/man/kelv.1").string())},
        {"desktop-file-validate",
         "desktop-file-validate " + shellQuoted((source / "packaging/morvane2.desktop").string())},
    };
    int ran = 0;
    for (const Linter& linter : linters) {
        if (shell(std::string("command -v ") + linter.program).status != 0) continue;
        ++ran;
        const ShellRun lint = shell(linter.command);
        EXPECT_EQ(lint.status, 0) << linter.program << ": " << lint.output;
        EXPECT_EQ(lint.output, "") << linter.program;
    }
    if (ran == 0) GTEST_SKIP() << "neither groff nor desktop-file-validate is installed";
}

}  // namespace
