// The DOSBox bridge with a fake DOSBox that keeps the setup it is given:
// what reaches DOS, how a missing or failing DOSBox is reported, and what
// reaches the terminal. The real DOSBox runs are in dosbox_test.cpp.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <thread>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/support/testnet.h"
#include "tools/bridge/listener.h"
#include "tools/call/callreport.h"
#include "tools/call/exchange.h"

namespace {

const char* const fakeDosbox = R"SH(#!/bin/sh
# Keeps the setups it was given, in order, where drives C and D lead, and
# names the user's configuration when asked; then talks a little.
count=0
while [ $# -gt 0 ]; do
    case $1 in
    -printconf)
        [ -n "$FAKE_DOSBOX_USERCONF" ] && echo "$FAKE_DOSBOX_USERCONF"
        exit 0 ;;
    -conf)
        count=$((count + 1))
        cp "$2" "$FAKE_DOSBOX_RECORD/conf-$count"
        cp "$2" "$FAKE_DOSBOX_RECORD/setup.conf"
        mounted=$(sed -n 's/^@mount c "\(.*\)"$/\1/p' "$2")
        [ -n "$mounted" ] && (cd "$mounted" && pwd -P) >"$FAKE_DOSBOX_RECORD/drive-c"
        mounted=$(sed -n 's/^@mount d "\(.*\)"$/\1/p' "$2")
        [ -n "$mounted" ] && cp -R "$mounted" "$FAKE_DOSBOX_RECORD/drive-d"
        shift ;;
    esac
    shift
done
echo "dosbox says hello"
echo "dosbox complains" >&2
[ -n "$FAKE_DOSBOX_SAYS" ] && echo "$FAKE_DOSBOX_SAYS"
exit "${FAKE_DOSBOX_STATUS:-0}"
)SH";

struct BridgeFixture {
    TempDir root;
    std::filesystem::path game = root.path / "game";
    std::filesystem::path record = root.path / "record";
    std::filesystem::path tmp = root.path / "tmp";
    std::filesystem::path fake = root.path / "fake-dosbox";

    explicit BridgeFixture(const std::string& gameFolder = "game") : game(root.path / gameFolder) {
        std::filesystem::create_directories(game);
        std::filesystem::create_directories(record);
        std::filesystem::create_directories(tmp);
        writeFile(fake, fakeDosbox);
        chmod(fake.c_str(), 0755);
    }

    // The run with its standard error in a file, for a test to watch while
    // the bridge waits.
    ToolRun runWatched(const std::filesystem::path& err, const EnvChanges& env = {}) const {
        return run({"/C", "~kelv~.bat"}, env, -1,
                   {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>" + shellQuoted(err.string())});
    }

    // input: the bridge's standard input, /dev/null when -1; argv: what
    // runs the bridge, when not itself.
    ToolRun run(const std::vector<std::string>& args, const EnvChanges& env = {}, int input = -1,
                std::vector<std::string> argv = {}) const {
        argv.push_back((buildDir() / "bridge").string());
        argv.insert(argv.end(), args.begin(), args.end());
        return runTool(argv, game, environment(env), 60, input);
    }
    // The same in a host of a test network.
    ToolRun runIn(const TestNetwork& network, const std::string& host, const std::vector<std::string>& args,
                  const EnvChanges& env = {}) const {
        std::vector<std::string> argv = {(buildDir() / "bridge").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return network.runTool(host, argv, game, environment(env));
    }

    EnvChanges environment(const EnvChanges& env) const {
        EnvChanges all = {
            // The stand-in is no MZ program: DOSBox runs it only when named.
            {"KELV_ENGINE", "dosbox"},
            {"KELV_DOSBOX", fake.string()},
            {"KELV_BRIDGE_VERBOSE", std::nullopt},
            {"FAKE_DOSBOX_RECORD", record.string()},
            {"TMPDIR", tmp.string()},
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        all.insert(all.end(), env.begin(), env.end());
        return all;
    }

    bool dosboxStarted() const { return std::filesystem::exists(record / "setup.conf"); }

    // The [autoexec] lines of the setup DOSBox was given.
    std::vector<std::string> autoexec() const {
        std::vector<std::string> lines = linesOf(readFile(record / "setup.conf"));
        std::vector<std::string> session;
        bool inSession = false;
        for (const std::string& line : lines) {
            if (inSession && !line.empty()) session.push_back(line);
            if (line == "[autoexec]") inSession = true;
        }
        return session;
    }

    std::string driveC() const {
        std::vector<std::string> lines = linesOf(readFile(record / "drive-c"));
        return lines.empty() ? "" : lines[0];
    }

    bool setupRemoved() const { return std::filesystem::is_empty(tmp); }

    // The configuration files DOSBox was given, in order.
    std::vector<std::string> confs() const {
        std::vector<std::string> texts;
        for (int n = 1; std::filesystem::exists(record / ("conf-" + std::to_string(n))); ++n)
            texts.push_back(readFile(record / ("conf-" + std::to_string(n))));
        return texts;
    }

    // The launch's own [serial] and [ipx] settings, the lines before [autoexec].
    std::vector<std::string> launchSettings() const {
        std::vector<std::string> settings;
        for (const std::string& line : linesOf(readFile(record / "setup.conf"))) {
            if (line == "[autoexec]") break;
            if (!line.empty()) settings.push_back(line);
        }
        return settings;
    }
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(Bridge, CommandLineReachesDosAsWritten) {
    // PWNED stands for a host file that a shell reading the line would create.
    struct Case {
        const char* name;
        std::vector<std::string> line;
        const char* session;
    };
    // clang-format off
    const Case cases[] = {
        {"the game", {"doom2.exe"}, "@call doom2.exe"},
        {"the launch batch file", {"~kelv~.bat"}, "@call ~kelv~.bat"},
        {"several arguments are one line", {"doom2.exe", "-warp", "7"}, "@call doom2.exe -warp 7"},
        {"percent signs doubled for AUTOEXEC.BAT", {"doom2.exe 100% %PATH%"},
         "@call doom2.exe 100%% %%PATH%%"},
        {"semicolon", {"x.bat; touch PWNED"}, "@call x.bat; touch PWNED"},
        {"command substitution", {"doom2.exe $(touch PWNED)"}, "@call doom2.exe $(touch PWNED)"},
        {"backquotes", {"doom2.exe `touch PWNED`"}, "@call doom2.exe `touch PWNED`"},
        {"quotes", {"doom2.exe '\"; touch PWNED; \"'"}, "@call doom2.exe '\"; touch PWNED; \"'"},
        {"lists and pipes", {"x.bat && touch PWNED || touch PWNED | touch PWNED &"},
         "@call x.bat && touch PWNED || touch PWNED | touch PWNED &"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;
        const std::string pwned = (bridge.root.path / "pwned").string();
        std::vector<std::string> args = {"/C"};
        for (const std::string& word : c.line) args.push_back(replaced(word, "PWNED", pwned));

        const ToolRun run = bridge.run(args);

        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> session = bridge.autoexec();
        ASSERT_EQ(session.size(), 4u);
        EXPECT_EQ(session[0].rfind("@mount c \"", 0), 0u) << session[0];
        EXPECT_EQ(session[1], "@c:");
        EXPECT_EQ(session[2], replaced(c.session, "PWNED", pwned));
        EXPECT_EQ(session[3], "@exit");
        EXPECT_EQ(bridge.driveC(), bridge.game.string());
        EXPECT_FALSE(std::filesystem::exists(pwned));
        EXPECT_FALSE(std::filesystem::exists(bridge.game / "PWNED"));
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

// DOSBox only ever sees a plain path for drive C, whatever the folder's name.
TEST(Bridge, DriveCIsTheCurrentDirectoryWhateverItsName) {
    BridgeFixture bridge("game \"dir\" 'with' 50% $HOME; & blanks");

    const ToolRun run = bridge.run({"/C", "doom2.exe"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(bridge.driveC(), bridge.game.string());
    const std::vector<std::string> session = bridge.autoexec();
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(session[0].find_first_of("%$;&' ", 10), std::string::npos) << session[0];
}

TEST(Bridge, MissingDosboxIsOneClearLine) {
    struct Case {
        const char* name;
        EnvChanges env;  // the fixture's root folder stands for ROOT
    };
    const Case cases[] = {
        {"no dosbox on PATH", {{"KELV_DOSBOX", std::nullopt}, {"PATH", "ROOT/empty"}}},
        {"KELV_DOSBOX names a missing file", {{"KELV_DOSBOX", "ROOT/no-dosbox"}}},
        {"KELV_DOSBOX names a folder", {{"KELV_DOSBOX", "ROOT"}}},
        {"KELV_DOSBOX names a program not on PATH", {{"KELV_DOSBOX", "no-such-dosbox"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;
        std::filesystem::create_directories(bridge.root.path / "empty");
        EnvChanges env;
        for (const auto& [name, value] : c.env)
            env.push_back(
                {name, value ? std::optional(replaced(*value, "ROOT", bridge.root.path.string())) : std::nullopt});

        const ToolRun run = bridge.run({"/C", "doom2.exe"}, env);

        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("DOSBox"), std::string::npos) << run.err;
        EXPECT_FALSE(bridge.dosboxStarted());
    }
}

TEST(Bridge, RefusesWhatIsNotOneCommandLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        bool message;
    };
    const Case cases[] = {
        {"no arguments", {}, 2, true},
        {"no /C", {"doom2.exe"}, 2, true},
        {"a line break", {"/C", "doom2.exe\ndel *.*"}, 2, true},
        {"a carriage return", {"/C", "doom2.exe\rdel *.*"}, 2, true},
        {"an empty line runs nothing", {"/C"}, 0, false},
        {"a lower-case /c is fine", {"/c", "doom2.exe"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;

        const ToolRun run = bridge.run(c.args);

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), c.message ? 1u : 0u) << run.err;
        EXPECT_EQ(bridge.dosboxStarted(), c.status == 0 && c.args.size() > 1);
    }
}

TEST(Bridge, DosboxOutputStaysOffTheTerminal) {
    struct Case {
        const char* name;
        EnvChanges env;
        bool showsOutput;
        bool showsErrors;
    };
    // clang-format off
    const Case cases[] = {
        {"headless", {}, false, false},
        {"on a graphical display",
         {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", std::nullopt}},
         false, false},
        {"verbose", {{"KELV_BRIDGE_VERBOSE", "1"}}, true, true},
        // Then SDL draws the game in the terminal through its standard output.
        {"no display at all",
         {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
         true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;

        const ToolRun run = bridge.run({"/C", "doom2.exe"}, c.env);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("dosbox says hello") != std::string::npos, c.showsOutput) << run.out;
        EXPECT_EQ(run.err.find("dosbox complains") != std::string::npos, c.showsErrors) << run.err;
        if (!c.showsOutput) {
            EXPECT_EQ(run.out, "");
        }
        if (!c.showsErrors) {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(Bridge, ReportsAFailingDosboxInOneLine) {
    struct Case {
        const char* name;
        EnvChanges env;
        int status;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"exit status", {{"FAKE_DOSBOX_STATUS", "3"}}, 3,
         "bridge: DOSBox ended with status 3; KELV_BRIDGE_VERBOSE=1 shows its output\n"},
        // DOSBox exits with 0 when it cannot start, and says why in its output.
        {"failed start", {{"FAKE_DOSBOX_SAYS", "Exit to error: Can't init SDL No available video device"}}, 1,
         "bridge: DOSBox could not run: Can't init SDL No available video device\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;

        const ToolRun run = bridge.run({"/C", "doom2.exe"}, c.env);

        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

const char* const serialBatch = "@echo off\r\nSERSETUP.EXE @kelv.drf < NUL\r\n";
const char* const ipxBatch = "@echo off\r\nIPXSETUP.EXE @kelv.drf < NUL\r\n";

// A side whose launch runs the serial driver with this response file, on
// the given stand-in DOSBox.
void setUpSerialSide(const BridgeFixture& side, const char* dosbox, const char* response) {
    writeFile(side.fake, dosbox);
    writeFile(side.game / "~kelv~.bat", serialBatch);
    writeFile(side.game / "kelv.drf", response);
}

// What the launch batch file's response file puts on the serial port, or
// the IPX network IPXSETUP gets; kelv.drf itself is never changed.
TEST(Bridge, TwoPlayerLinksFollowTheResponseFile) {
    // The waiting side checks its port and looks for a router.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    struct Case {
        const char* name;
        const char* batch;
        const char* response;
        EnvChanges env;
        std::vector<std::string> settings;  // the launch's own, before [autoexec]
        std::vector<std::string> session;   // its [autoexec] from the third line
    };
    const char* const game = "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n";
    const char* const ipx = "@echo off\r\nIPXSETUP.EXE @kelv.drf < NUL\r\n";
    // clang-format off
    const Case cases[] = {
        {"a one-player game touches no port", game, "-WARP 1\r\n-COM2\r\n-ANSWER\r\n", {}, {},
         {"@call ~kelv~.bat", "@exit"}},
        // Without the call, DOSBox has the port itself.
        {"IPXSETUP starts an IPX server on KELV_PORT", ipx, "-COM1\r\n", {{"KELV_CALL", "no"}}, {"[ipx]", "ipx=true"},
         {"@ipxnet startserver 2342", "@c:", "@call ~kelv~.bat", "@exit"}},
        {"IPXSETUP for more than two waits as before", ipx, "-NODES 3\r\n", {}, {"[ipx]", "ipx=true"},
         {"@ipxnet startserver 2342", "@c:", "@call ~kelv~.bat", "@exit"}},
        {"IPXSETUP with KELV_LINK joins that server", ipx, "", {{"KELV_LINK", "friend.example:4000"}, {"KELV_CALL", "no"}},
         {"[ipx]", "ipx=true"}, {"@ipxnet connect friend.example 4000", "@c:", "@call ~kelv~.bat", "@exit"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;
        writeFile(bridge.game / "~kelv~.bat", c.batch);
        writeFile(bridge.game / "kelv.drf", c.response);

        const ToolRun run = bridge.run({"/C", "~kelv~.bat"}, c.env);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(bridge.launchSettings(), c.settings);
        std::vector<std::string> session = bridge.autoexec();
        ASSERT_GE(session.size(), 2u);
        EXPECT_EQ(session[0].rfind("@mount c \"", 0), 0u);
        const bool driveD = session[1].rfind("@mount d \"", 0) == 0;
        session.erase(session.begin(), session.begin() + (driveD ? 2 : 1));
        if (!session.empty() && session[0] == "@c:" && c.session.size() == 2) session.erase(session.begin());
        EXPECT_EQ(session, c.session);
        EXPECT_EQ(readFile(bridge.game / "kelv.drf"), c.response);
        EXPECT_EQ(driveD, std::filesystem::exists(bridge.record / "drive-d"));
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

// The user's own configuration comes after the bridge's defaults and
// before KELV_DOSBOX_CONF, both without their [autoexec]; the launch's
// settings come last.
TEST(Bridge, UserConfigurationIsReadFirst) {
    BridgeFixture bridge;
    const std::filesystem::path user = bridge.root.path / "dosbox-user.conf";
    const std::filesystem::path extra = bridge.root.path / "extra.conf";
    writeFile(user, "[sdl]\nfullscreen=true\n[autoexec]\nmount c /somewhere/else\n[cpu]\ncycles=12000\n");
    writeFile(extra, "[dosbox]\nmemsize=4\n[autoexec]\nc:\\other.bat\n");

    const ToolRun run = bridge.run({"/C", "doom2.exe"},
                                   {{"FAKE_DOSBOX_USERCONF", user.string()}, {"KELV_DOSBOX_CONF", extra.string()}});

    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> confs = bridge.confs();
    ASSERT_EQ(confs.size(), 4u);
    EXPECT_NE(confs[0].find("cycles=max"), std::string::npos) << confs[0];
    EXPECT_EQ(confs[1], "[sdl]\nfullscreen=true\n[cpu]\ncycles=12000\n");
    EXPECT_EQ(confs[2], "[dosbox]\nmemsize=4\n");
    EXPECT_NE(confs[3].find("[autoexec]"), std::string::npos) << confs[3];

    // Without a user configuration, only the bridge's two.
    BridgeFixture plain;
    EXPECT_EQ(plain.run({"/C", "doom2.exe"}).status, 0);
    EXPECT_EQ(plain.confs().size(), 2u);
}

TEST(Bridge, BadSettingsAreOneLineAndStartNothing) {
    struct Case {
        const char* name;
        EnvChanges env;  // "{fifo}", "{folder}" and "{big}" stand for files the case makes
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"KELV_DOSBOX_CONF missing", {{"KELV_DOSBOX_CONF", "/no/such/file.conf"}},
         "bridge: KELV_DOSBOX_CONF=/no/such/file.conf cannot be opened (no such file or directory)\n"},
        // Read without end, waited on, or no file at all: refused before
        // anything is read.
        {"KELV_DOSBOX_CONF a device", {{"KELV_DOSBOX_CONF", "/dev/zero"}},
         "bridge: KELV_DOSBOX_CONF=/dev/zero is a device, not a regular file\n"},
        {"KELV_DOSBOX_CONF a FIFO", {{"KELV_DOSBOX_CONF", "{fifo}"}},
         "bridge: KELV_DOSBOX_CONF={fifo} is a FIFO, not a regular file\n"},
        {"KELV_DOSBOX_CONF a folder", {{"KELV_DOSBOX_CONF", "{folder}"}},
         "bridge: KELV_DOSBOX_CONF={folder} is a directory\n"},
        {"KELV_DOSBOX_CONF too large", {{"KELV_DOSBOX_CONF", "{big}"}},
         "bridge: KELV_DOSBOX_CONF={big} is larger than 1048576 bytes\n"},
        {"user's configuration a FIFO", {{"FAKE_DOSBOX_USERCONF", "{fifo}"}},
         "bridge: DOSBox's own configuration {fifo} is a FIFO, not a regular file\n"},
        {"user's configuration a device", {{"FAKE_DOSBOX_USERCONF", "/dev/zero"}},
         "bridge: DOSBox's own configuration /dev/zero is a device, not a regular file\n"},
        {"KELV_PORT", {{"KELV_PORT", "port"}}, "bridge: KELV_PORT=port is not a port number (1-65535)\n"},
        {"KELV_LINK", {{"KELV_LINK", "friend"}},
         "bridge: KELV_LINK=friend is not host:port (a host name or address, a port 1-65535)\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;
        const std::filesystem::path fifo = bridge.root.path / "conf-fifo", folder = bridge.root.path / "conf-folder",
                                    big = bridge.root.path / "big.conf";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_directory(folder);
        writeFile(big, "[cpu]\n" + std::string(1 << 20, '#'));
        const auto placed = [&](std::string text) {
            for (const auto& [mark, path] :
                 {std::pair<std::string, std::filesystem::path>{"{fifo}", fifo}, {"{folder}", folder}, {"{big}", big}})
                for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), path);
            return text;
        };
        EnvChanges env;
        for (const auto& [name, value] : c.env) env.push_back({name, value ? std::optional(placed(*value)) : value});

        const ToolRun run = bridge.run({"/C", "doom2.exe"}, env);

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, placed(c.message));
        EXPECT_FALSE(bridge.dosboxStarted());
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

// A bridge killed during a game left its work folder, with its link to
// the game folder: the next start removes it, the link and not what it
// leads to, and leaves the folder of a bridge still running.
TEST(Bridge, WorkFoldersOfKilledBridgesAreRemoved) {
    BridgeFixture bridge;
    writeFile(bridge.game / "doom2.wad", "IWAD");
    const std::filesystem::path left = bridge.tmp / "kelv-bridge.Ab12Cd", running = bridge.tmp / "kelv-bridge.Ef34Gh";
    std::filesystem::create_directories(left);
    std::filesystem::create_directory_symlink(bridge.game, left / "c");
    writeFile(left / "dosbox.conf", "[autoexec]\n");
    std::filesystem::create_directories(running);
    const int held = open(running.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_EQ(bridge.run({"/C", "doom2.exe"}).status, 0);

    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_EQ(readFile(bridge.game / "doom2.wad"), "IWAD");
    std::vector<std::filesystem::path> inTmp;
    for (const auto& entry : std::filesystem::directory_iterator(bridge.tmp)) inTmp.push_back(entry.path());
    EXPECT_EQ(inTmp, std::vector<std::filesystem::path>{running});
    close(held);
}

// Any engine but DOSBox is kelv-engine's: the bridge, found next to it,
// hands over its arguments unchanged.
TEST(Bridge, OtherEnginesAreKelvEnginesJob) {
    TempDir folder;
    std::filesystem::copy_file(buildDir() / "bridge", folder.path / "bridge");
    std::filesystem::permissions(folder.path / "bridge", std::filesystem::perms::owner_all);
    BridgeFixture bridge;
    const std::vector<std::string> argv = {(folder.path / "bridge").string(), "/C", "~kelv~.bat"};
    const EnvChanges env = {{"KELV_DOSBOX", bridge.fake.string()},
                            {"FAKE_DOSBOX_RECORD", bridge.record.string()},
                            {"TMPDIR", bridge.tmp.string()}};

    EnvChanges crispy = env;
    crispy.push_back({"KELV_ENGINE", "crispy-doom"});
    ToolRun run = runTool(argv, bridge.game, crispy);
    EXPECT_EQ(run.status, 127);
    EXPECT_EQ(run.err, "bridge: KELV_ENGINE=crispy-doom needs kelv-engine next to the bridge, and there is none at " +
                           (folder.path / "kelv-engine").string() + "\n");
    EXPECT_FALSE(bridge.dosboxStarted());

    writeFile(folder.path / "kelv-engine", "#!/bin/sh\nprintf '%s|' \"$PWD\" \"$@\"\nexit 7\n");
    chmod((folder.path / "kelv-engine").c_str(), 0755);
    run = runTool(argv, bridge.game, crispy);
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.out, bridge.game.string() + "|/C|~kelv~.bat|");
    EXPECT_FALSE(bridge.dosboxStarted());

    // Unset, the engine is chosen by itself: a real DOS game goes to DOSBox.
    writeFile(bridge.game / "DOOM2.EXE", "MZ" + std::string(62, '\0'));
    for (const char* dosbox : {"dosbox", ""}) {
        EnvChanges named = env;
        named.push_back({"KELV_ENGINE", dosbox});
        run = runTool(argv, bridge.game, named);
        EXPECT_EQ(run.status, 0) << dosbox << run.err;
        EXPECT_TRUE(bridge.dosboxStarted()) << dosbox;
        std::filesystem::remove(bridge.record / "setup.conf");
    }
}

// A fake DOSBox whose null modem connects where its setup says, sends a
// line and keeps the line it gets back.
const char* const cableDosbox = R"SH(#!/bin/bash
for conf in "$@"; do :; done
port=$(sed -n 's/^serial1=nullmodem server:127.0.0.1 port:\([0-9]*\)$/\1/p' "$conf")
exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 9
echo "from the game" >&3
read -r reply <&3
echo "$reply" >"$FAKE_DOSBOX_RECORD/reply"
)SH";

// DOSBox's dialling modem: it dials the number its driver is given on
// drive D, which the bridge made its relay.
const char* const modemDialDosbox = R"SH(#!/bin/bash
for conf in "$@"; do :; done
drive=$(sed -n 's/^@mount d "\(.*\)"$/\1/p' "$conf")
port=$(sed -n 's/^-DIAL 127.0.0.1:\([0-9]*\)\r$/\1/p' "$drive/KELV.DRF")
exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 9
echo "from the game" >&3
read -r reply <&3
echo "$reply" >"$FAKE_DOSBOX_RECORD/reply"
)SH";

// The bridge connects to KELV_LINK itself, as soon as it listens, and
// carries the cable's bytes between that connection and DOSBox.
TEST(Bridge, CableWaitsForTheListenerAndCarriesTheBytes) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    BridgeFixture bridge;
    setUpSerialSide(bridge, cableDosbox, "-COM1\r\n");

    // Nobody there at all: it says so, and starts nothing.
    ToolRun run = bridge.run({"/C", "~kelv~.bat"}, {{"KELV_LINK", "127.0.0.1:2342"}, {"KELV_LINK_WAIT", "1"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "bridge: waiting up to 1 s for 127.0.0.1:2342 (KELV_LINK) to listen...\n"
              "bridge: nobody listens at 127.0.0.1:2342 (KELV_LINK) after 1 s; the game was not started\n");
    EXPECT_FALSE(std::filesystem::exists(bridge.record / "reply"));

    // The other side starts listening a second after the bridge has started.
    std::string received;
    std::thread otherSide([&received] {
        timespec second{1, 0};
        nanosleep(&second, nullptr);
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(2342);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0)
            return;
        const int peer = accept(listener, nullptr, nullptr);
        char buffer[64];
        ssize_t got;
        while (received.find('\n') == std::string::npos && (got = read(peer, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(got));
        const char reply[] = "from the other side\n";
        (void)!write(peer, reply, sizeof reply - 1);
        close(peer);
        close(listener);
    });
    run = bridge.run({"/C", "~kelv~.bat"}, {{"KELV_LINK", "127.0.0.1:2342"}, {"KELV_LINK_WAIT", "20"}});
    otherSide.join();

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "bridge: waiting up to 20 s for 127.0.0.1:2342 (KELV_LINK) to listen...\n");
    // The call's greeting came first: a DOSBox on the other end takes it in
    // as line states, and its driver sees none of it.
    EXPECT_EQ(received,
              std::string(reinterpret_cast<const char*>(callGreeting), sizeof callGreeting) + "from the game\n");
    EXPECT_EQ(readFile(bridge.record / "reply"), "from the other side\n");
    EXPECT_EQ(run.out, "The other side could not be checked: it does not answer as this program.\n");
    EXPECT_TRUE(bridge.setupRemoved());
}

// Two bridges on a null-modem cable, one listening on KELV_PORT and one
// linked to it: they tell each other their games before DOSBox has the
// cable, and their DOSBoxes then talk as before.
TEST(Bridge, TwoBridgesOnACableCompareTheirGamesFirst) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const char* const game = "-WARP 7\r\n-SKILL 4\r\n-DEATHMATCH\r\n-TIMER 5\r\n-COM1\r\n";
    const struct {
        const char* what;
        std::string linkedResponse;
        int status;
        std::vector<std::string> listenerSays, linkedSays;
        // clang-format off
    } cases[] = {
        {"the same game plays", game, 0,
         {"Your game: deathmatch, Ultra-violence, MAP07, timer 5 min"},
         {"Your game: deathmatch, Ultra-violence, MAP07, timer 5 min"}},
        {"a PWAD on one side asks, and no key to answer hangs up both", std::string(game) + "-FILE A.WAD \r\n", 1,
         {"Different WADs: yours none, your friend's A.WAD.", askLine},
         {"Different WADs: yours A.WAD, your friend's none.", askLine}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture listening, linked;
        for (BridgeFixture* side : {&listening, &linked}) {
            writeFile(side->fake, cableDosbox);
            writeFile(side->game / "~kelv~.bat", serialBatch);
            writeFile(side->game / "doom2.wad", iwadWithAllLevels());
            writeFile(side->game / "a.wad", "PWAD");
        }
        writeFile(listening.game / "kelv.drf", game);
        writeFile(linked.game / "kelv.drf", c.linkedResponse);
        ToolRun listenerRun;
        std::thread listener([&] { listenerRun = listening.run({"/C", "~kelv~.bat"}); });
        const ToolRun linkedRun =
            linked.run({"/C", "~kelv~.bat"}, {{"KELV_LINK", "127.0.0.1:2342"}, {"KELV_LINK_WAIT", "20"}});
        listener.join();

        EXPECT_EQ(listenerRun.status, c.status) << listenerRun.err << listenerRun.out;
        EXPECT_EQ(linkedRun.status, c.status) << linkedRun.err << linkedRun.out;
        for (const std::string& line : c.listenerSays)
            EXPECT_NE(listenerRun.out.find(line + "\n"), std::string::npos) << line << "\n" << listenerRun.out;
        for (const std::string& line : c.linkedSays)
            EXPECT_NE(linkedRun.out.find(line + "\n"), std::string::npos) << line << "\n" << linkedRun.out;
        EXPECT_NE(linkedRun.out.find("\nLink: "), std::string::npos) << linkedRun.out;
        if (c.status == 0) {
            EXPECT_EQ(readFile(listening.record / "reply"), "from the game\n");
            EXPECT_EQ(readFile(linked.record / "reply"), "from the game\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(listening.record / "reply"));
            EXPECT_FALSE(std::filesystem::exists(linked.record / "reply"));
        }
        EXPECT_EQ(readFile(linked.game / "kelv.drf"), c.linkedResponse);
        EXPECT_TRUE(listening.setupRemoved() && linked.setupRemoved());
    }
}

#ifdef KELV_IPX_DOSBOX

// Two bridges on DOSBox's IPX network, one waiting on KELV_PORT and one
// linked to it: they tell each other their games over TCP on the same port
// number before either DOSBox starts. The waiting side's DOSBox is slow to
// start, so the other's single registration reaches it only because the
// bridge holds the port and sends the registration on.
TEST(Bridge, TwoBridgesOnIpxCompareTheirGamesFirst) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const char* const game = "-WARP 7\r\n-SKILL 4\r\n-DEATHMATCH\r\n";
    const struct {
        const char* what;
        std::string linkedResponse;
        int status;
        std::vector<std::string> waitingSays, linkedSays;
        // clang-format off
    } cases[] = {
        {"the same game plays", game, 0,
         {"Your game: deathmatch, Ultra-violence, MAP07"}, {"Your game: deathmatch, Ultra-violence, MAP07"}},
        {"a PWAD on one side asks, and no key to answer hangs up both", std::string(game) + "-FILE A.WAD \r\n", 1,
         {"Different WADs: yours none, your friend's A.WAD.", askLine},
         {"Different WADs: yours A.WAD, your friend's none.", askLine}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture waiting, linked;
        for (BridgeFixture* side : {&waiting, &linked}) {
            writeFile(side->game / "~kelv~.bat", ipxBatch);
            writeFile(side->game / "doom2.wad", iwadWithAllLevels());
            writeFile(side->game / "a.wad", "PWAD");
        }
        writeFile(waiting.game / "kelv.drf", game);
        writeFile(linked.game / "kelv.drf", c.linkedResponse);
        const EnvChanges ipxDosbox = {{"KELV_DOSBOX", KELV_IPX_DOSBOX}};
        EnvChanges slow = ipxDosbox;
        slow.push_back({"FAKE_IPX_DELAY_MS", "1500"});
        const std::filesystem::path said = waiting.root.path / "said";
        writeFile(said, "");
        ToolRun waitingRun;
        std::thread server([&] { waitingRun = waiting.runWatched(said, slow); });
        ASSERT_TRUE(waitForText(said, "ESC or Ctrl-C gives up.", 30)) << readFile(said);
        EnvChanges link = ipxDosbox;
        link.push_back({"KELV_LINK", "127.0.0.1:2342"});
        const ToolRun linkedRun = linked.run({"/C", "~kelv~.bat"}, link);
        server.join();

        EXPECT_EQ(waitingRun.status, c.status) << readFile(said) << waitingRun.out;
        EXPECT_EQ(linkedRun.status, c.status) << linkedRun.err << linkedRun.out;
        for (const std::string& line : c.waitingSays)
            EXPECT_TRUE(contains(waitingRun.out, line + "\n")) << line << "\n" << waitingRun.out;
        for (const std::string& line : c.linkedSays)
            EXPECT_TRUE(contains(linkedRun.out, line + "\n")) << line << "\n" << linkedRun.out;
        EXPECT_TRUE(contains(linkedRun.out, "\nLink: ")) << linkedRun.out;
        if (c.status == 0) {
            EXPECT_EQ(readFile(waiting.record / "reply"), "from the game\n");
            EXPECT_EQ(readFile(linked.record / "reply"), "registered, from the server's game\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(waiting.record / "reply"));
            EXPECT_FALSE(std::filesystem::exists(linked.record / "reply"));
        }
        EXPECT_TRUE(waiting.setupRemoved() && linked.setupRemoved());
    }
}

// A joining side whose IPX server never answers starts no DOSBox: one line
// names the server, after KELV_LINK_WAIT.
TEST(Bridge, IpxServerThatNeverAnswersIsOneLine) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    BridgeFixture bridge;
    writeFile(bridge.game / "~kelv~.bat", ipxBatch);
    writeFile(bridge.game / "kelv.drf", "-WARP 1\r\n");

    const ToolRun run = bridge.run({"/C", "~kelv~.bat"}, {{"KELV_LINK", "127.0.0.1:2342"}, {"KELV_LINK_WAIT", "1"}});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "The other side could not be checked: it does not answer as this program.\n");
    EXPECT_EQ(run.err,
              "bridge: waiting up to 1 s for the IPX server at 127.0.0.1:2342 (KELV_LINK) to answer...\n"
              "bridge: nobody answers at 127.0.0.1:2342 (KELV_LINK) after 1 s; the game was not started\n");
    EXPECT_FALSE(bridge.dosboxStarted());
    EXPECT_TRUE(bridge.setupRemoved());
}

// Someone's own DOSBox, started without this program, joins the waiting
// bridge's IPX server as it always did: its one registration comes before
// the bridge's DOSBox is up, and is not lost; the screen says the other
// side could not be checked. The other way round, a bridge linked to a
// plain DOSBox server plays unchecked after its two seconds.
TEST(Bridge, PlainIpxPeerIsPlayedUnchecked) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const char* const unchecked = "The other side could not be checked: it does not answer as this program.\n";
    BridgeFixture waiting;
    writeFile(waiting.game / "~kelv~.bat", ipxBatch);
    writeFile(waiting.game / "kelv.drf", "-WARP 1\r\n");
    const std::filesystem::path said = waiting.root.path / "said";
    writeFile(said, "");
    ToolRun waitingRun;
    std::thread server([&] {
        waitingRun = waiting.runWatched(said, {{"KELV_DOSBOX", KELV_IPX_DOSBOX}, {"FAKE_IPX_DELAY_MS", "1500"}});
    });
    ASSERT_TRUE(waitForText(said, "ESC or Ctrl-C gives up.", 30)) << readFile(said);
    TempDir plain;
    const std::filesystem::path conf = plain.path / "dosbox.conf";
    writeFile(conf, "[autoexec]\n@ipxnet connect 127.0.0.1 2342\n");
    const ToolRun client =
        runTool({KELV_IPX_DOSBOX, "-conf", conf.string()}, plain.path, {{"FAKE_DOSBOX_RECORD", plain.path.string()}});
    server.join();
    EXPECT_EQ(client.status, 0);
    EXPECT_EQ(readFile(plain.path / "reply"), "registered, from the server's game\n");
    EXPECT_EQ(readFile(waiting.record / "reply"), "from the game\n");
    EXPECT_EQ(waitingRun.status, 0) << readFile(said);
    EXPECT_EQ(waitingRun.out, unchecked);

    // A plain DOSBox server: nothing takes the call.
    writeFile(conf, "[autoexec]\n@ipxnet startserver 2342\n");
    ToolRun plainServer;
    std::thread other([&] {
        plainServer = runTool({KELV_IPX_DOSBOX, "-conf", conf.string()}, plain.path,
                              {{"FAKE_DOSBOX_RECORD", plain.path.string()}});
    });
    BridgeFixture linked;
    writeFile(linked.game / "~kelv~.bat", ipxBatch);
    writeFile(linked.game / "kelv.drf", "-WARP 1\r\n");
    const ToolRun linkedRun =
        linked.run({"/C", "~kelv~.bat"}, {{"KELV_DOSBOX", KELV_IPX_DOSBOX}, {"KELV_LINK", "127.0.0.1:2342"}});
    other.join();
    EXPECT_EQ(linkedRun.status, 0) << linkedRun.err;
    EXPECT_EQ(linkedRun.out, unchecked);
    EXPECT_EQ(readFile(linked.record / "reply"), "registered, from the server's game\n");
    EXPECT_EQ(readFile(plain.path / "reply"), "from the game\n");
}
#endif

// The listening side of a cable waits for the call until the player gives
// up with ESC, or until KELV_LINK_WAIT has passed with nobody calling: then
// both sides may be waiting, and the line says how they meet. Either way no
// DOSBox starts.
TEST(Bridge, CableWaitEndsWhenGivenUpOrWhenNobodyCalls) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const std::string waiting = "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n";
    const std::string nobody =
        "Nobody called on port 2342 within 2 s; the game was not started. If your friend is waiting too, one of "
        "you sets link = host:port (KELV_LINK) to call the other.\n";
    const struct {
        const char* what;
        const char* keys;  // typed, then the input ends
        std::string says;
    } cases[] = {
        {"ESC gives up", "\x1b", std::string(gaveUpLine) + "\n"},
        {"another key is passed over", "x", nobody},
        {"a key that starts with ESC is another key", "\x1b[A", nobody},
        {"an input that has ended gives nothing up", "", nobody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture bridge;
        setUpSerialSide(bridge, cableDosbox, "-COM1\r\n");
        const int keys = typedInput(c.keys);
        ASSERT_GE(keys, 0);

        const ToolRun run = bridge.run({"/C", "~kelv~.bat"}, {{"KELV_LINK_WAIT", "2"}}, keys);
        close(keys);

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, waiting + c.says);
        EXPECT_FALSE(bridge.dosboxStarted());
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

// The modem that answers and the IPX server wait for as long as the player
// does: ESC gives the wait up, and no DOSBox starts.
TEST(Bridge, WaitingSidesAreGivenUpByEsc) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* what;
        const char* batch;
        const char* response;
        const char* transport;
    } cases[] = {
        {"an answering modem", serialBatch, "-COM1\r\n-ANSWER\r\n", "TCP"},
        {"an IPX server", ipxBatch, "-WARP 1\r\n", "UDP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture bridge;
        writeFile(bridge.game / "~kelv~.bat", c.batch);
        writeFile(bridge.game / "kelv.drf", c.response);
        const int keys = typedInput("\x1b");
        ASSERT_GE(keys, 0);

        const ToolRun run = bridge.run({"/C", "~kelv~.bat"}, {}, keys);
        close(keys);

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "Waiting for a call on port 2342 (" + std::string(c.transport) +
                               "). ESC or Ctrl-C gives up.\n" + std::string(gaveUpLine) + "\n");
        EXPECT_FALSE(bridge.dosboxStarted());
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

// Two sides of a cable that both wait: each says that nobody called, in
// the time it was given, and neither starts DOSBox.
TEST(Bridge, BothCableSidesWaitingEndInTime) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    BridgeFixture first, second;
    for (BridgeFixture* side : {&first, &second}) {
        setUpSerialSide(*side, cableDosbox, "-COM1\r\n");
    }
    ToolRun firstRun;
    std::thread other([&] { firstRun = first.run({"/C", "~kelv~.bat"}, {{"KELV_LINK_WAIT", "1"}}); });
    ToolRun secondRun = second.run({"/C", "~kelv~.bat"}, {{"KELV_PORT", "2343"}, {"KELV_LINK_WAIT", "1"}});
    other.join();

    for (const auto& [run, port] : {std::pair{&firstRun, "2342"}, std::pair{&secondRun, "2343"}}) {
        EXPECT_EQ(run->status, 1);
        EXPECT_EQ(run->err, std::string("Waiting for a call on port ") + port +
                                " (TCP). ESC or Ctrl-C gives up.\nNobody called on port " + port +
                                " within 1 s; the game was not started. If your friend is waiting too, one of you "
                                "sets link = host:port (KELV_LINK) to call the other.\n");
    }
    EXPECT_FALSE(first.dosboxStarted() || second.dosboxStarted());
}

// A fake DOSBox whose game sends a line on the cable each tenth of a second
// for 20 s, as a DOS game sends its tics to its peer, going on when the cable
// is gone; told "bye" (its peer's game ended) it sends the tic it has made
// and falls silent, and ends 4 s later. FAKE_GAME=quits ends its game after three lines.
const char* const talkingDosbox = R"SH(#!/bin/bash
for conf in "$@"; do :; done
port=$(sed -n 's/^serial1=nullmodem server:127.0.0.1 port:\([0-9]*\)$/\1/p' "$conf")
exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 9
trap '' PIPE
trap 'echo ended >"$FAKE_DOSBOX_RECORD/ended"; exit 143' TERM
turns=200
[ "$FAKE_GAME" = quits ] && turns=3
for ((turn = 0; turn < turns; turn++)); do
    read -r -t 0.1 line <&3
    said=$?
    [ $said -eq 1 ] && sleep 0.1
    if [ $said -eq 0 ] && [ -n "$FAKE_DOSBOX_READY" ]; then
        echo "$$ $PPID" >"$FAKE_DOSBOX_READY"
        FAKE_DOSBOX_READY=
    fi
    if [ $said -eq 0 ] && [ "$line" = bye ]; then
        echo tic >&3
        sleep 4
        break
    fi
    echo tic >&3 2>/dev/null
done
echo finished >"$FAKE_DOSBOX_RECORD/finished"
)SH";

// The other side of the cable goes during the game: while this side's game
// still talks to it the call was cut, and DOSBox is ended with one line; a
// game that has ended, or was told its peer left, is left alone.
TEST(Bridge, CallCutDuringTheGameEndsIt) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    enum class Peer { hangsUp, resets, saysBye, staysOn };
    const struct {
        const char* what;
        Peer peer;
        const char* game;  // FAKE_GAME
        bool cut;
    } cases[] = {
        {"the other side hangs up mid-game", Peer::hangsUp, "", true},
        {"the link to the other side is reset mid-game", Peer::resets, "", true},
        {"the friend's game ended first and told this one", Peer::saysBye, "", false},
        {"this side's game ends first", Peer::staysOn, "quits", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture bridge;
        setUpSerialSide(bridge, talkingDosbox, "-COM1\r\n");
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(2342);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        std::thread otherSide([&c, listener] {
            const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) return;
            // The game is under way once a few of its lines came.
            std::string heard;
            char buffer[256];
            ssize_t got = 1;
            while (heard.size() < 12 && (got = read(peer, buffer, sizeof buffer)) > 0)
                heard.append(buffer, static_cast<std::size_t>(got));
            if (c.peer == Peer::resets) {
                const linger abort{1, 0};
                setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            } else if (c.peer == Peer::saysBye) {
                (void)!write(peer, "bye\n", 4);
            }
            if (c.peer != Peer::resets) shutdown(peer, SHUT_WR);
            if (c.peer == Peer::staysOn || c.peer == Peer::saysBye)
                while (got > 0) got = read(peer, buffer, sizeof buffer);
            close(peer);
        });

        const ToolRun run = bridge.run({"/C", "~kelv~.bat"},
                                       {{"KELV_LINK", "127.0.0.1:2342"}, {"KELV_CALL", "no"}, {"FAKE_GAME", c.game}});
        otherSide.join();
        close(listener);

        EXPECT_EQ(run.status, c.cut ? 1 : 0) << run.err;
        EXPECT_EQ(run.err, c.cut ? "The call was cut during the game; the game was ended.\n" : "");
        EXPECT_EQ(std::filesystem::exists(bridge.record / "ended"), c.cut);
        EXPECT_EQ(std::filesystem::exists(bridge.record / "finished"), !c.cut);
        EXPECT_TRUE(bridge.setupRemoved());
    }
}

// Two bridges on a cable, their games under way, and one of the two
// programs killed: the other side's game is ended, with the line.
TEST(Bridge, PeerKilledMidGameEndsTheOtherSidesGame) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    BridgeFixture listening, linked;
    for (BridgeFixture* side : {&listening, &linked}) {
        setUpSerialSide(*side, talkingDosbox, "-COM1\r\n");
    }
    // The linked side's fake DOSBox names itself and its bridge once it
    // hears the other game.
    const std::filesystem::path fifo = linked.root.path / "talking";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int talking = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(talking, 0);
    ToolRun listenerRun, linkedRun;
    std::thread listener([&] { listenerRun = listening.run({"/C", "~kelv~.bat"}); });
    std::thread other([&] {
        linkedRun =
            linked.run({"/C", "~kelv~.bat"}, {{"KELV_LINK", "127.0.0.1:2342"}, {"FAKE_DOSBOX_READY", fifo.string()}});
    });
    pollfd ready{talking, POLLIN, 0};
    char line[64] = {};
    const bool heard = poll(&ready, 1, 30000) == 1 && read(talking, line, sizeof line - 1) > 0;
    int dosbox = 0, bridge = 0;
    if (heard && std::sscanf(line, "%d %d", &dosbox, &bridge) == 2 && dosbox > 0 && bridge > 0) {
        kill(bridge, SIGKILL);
        kill(dosbox, SIGKILL);
    }
    other.join();
    listener.join();
    close(talking);

    ASSERT_TRUE(heard && bridge > 0) << listenerRun.err << linkedRun.err;
    EXPECT_EQ(linkedRun.status, 128 + SIGKILL);
    EXPECT_EQ(listenerRun.status, 1) << listenerRun.err;
    EXPECT_EQ(listenerRun.err,
              "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n"
              "The call was cut during the game; the game was ended.\n");
    EXPECT_TRUE(std::filesystem::exists(listening.record / "ended"));
    EXPECT_TRUE(listening.setupRemoved());
}

// A connection to a loopback port, as this user or (as root) as another.
int connectToLoopback(unsigned port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(Bridge, CableRelayTakesOnlyThisUsersDosbox) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    int cable[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, cable), 0);
    Relay relay;
    ASSERT_TRUE(startRelay(relay, cable[0]));

    // Another user's program comes first: it is hung up on, and hears and
    // says nothing over the cable.
    if (geteuid() == 0) {
        const pid_t intruder = fork();
        if (intruder == 0) {
            if (setuid(65534) != 0) _exit(2);
            const int fd = connectToLoopback(relay.localPort);
            if (fd < 0) _exit(3);
            const char said[] = "intruder\n";
            (void)!write(fd, said, sizeof said - 1);
            // Hung up on: the end of the stream, or a reset as its words
            // went unread; carried instead, nothing comes within 5 s.
            timeval patience{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            char buffer[16];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            _exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 4);
        }
        int status = -1;
        ASSERT_EQ(waitpid(intruder, &status, 0), intruder);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    // This user's program (DOSBox) is carried both ways.
    const int game = connectToLoopback(relay.localPort);
    ASSERT_GE(game, 0);
    // A relay taken by the intruder would leave these reads waiting.
    timeval patience{10, 0};
    setsockopt(game, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(cable[1], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const char said[] = "from the game\n";
    ASSERT_EQ(write(game, said, sizeof said - 1), static_cast<ssize_t>(sizeof said - 1));
    std::string heard;
    char buffer[64];
    ssize_t got;
    while (heard.find('\n') == std::string::npos && (got = read(cable[1], buffer, sizeof buffer)) > 0)
        heard.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(heard, "from the game\n");
    const char reply[] = "from the other side\n";
    ASSERT_EQ(send(cable[1], reply, sizeof reply - 1, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof reply - 1));
    heard.clear();
    while (heard.find('\n') == std::string::npos && (got = read(game, buffer, sizeof buffer)) > 0)
        heard.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(heard, "from the other side\n");

    close(game);
    stopRelay(relay);
    close(cable[1]);
}

// DOSBox has ended while the other side had stopped reading: the relay,
// with bytes still to carry, ends when it is told to instead of waiting
// for room that never comes.
TEST(Bridge, CableRelayEndsWhenThePeerStopsReading) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    int cable[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, cable), 0);
    Relay relay;
    ASSERT_TRUE(startRelay(relay, cable[0]));
    const int game = connectToLoopback(relay.localPort);
    ASSERT_GE(game, 0);
    // The game says more than the cable and both sockets hold.
    fcntl(game, F_SETFL, fcntl(game, F_GETFL) | O_NONBLOCK);
    const std::string chunk(65536, 'x');
    pollfd room{game, POLLOUT, 0};
    while (poll(&room, 1, 500) == 1)
        if (send(game, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) break;
    close(game);

    std::promise<void> stopped;
    std::future<void> done = stopped.get_future();
    std::thread stopping([&] {
        stopRelay(relay);
        stopped.set_value();
    });
    const bool inTime = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(inTime) << "the relay still waits for the other side to read";
    // The other side going away frees a relay that waited on it.
    if (!inTime) shutdown(cable[1], SHUT_RDWR);
    stopping.join();
    close(cable[1]);
}

// Two bridges on DOSBox's modem, one answering on KELV_PORT and one
// dialling it: they tell each other their games beside the modem's
// connection, on the port after it, before either DOSBox starts. The
// dialling driver is given the bridge's relay to dial, the answering
// DOSBox's modem a loopback port of the bridge's choosing.
TEST(Bridge, TwoBridgesOnAModemCompareTheirGamesFirst) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const char* const game = "-WARP 7\r\n-SKILL 4\r\n-DEATHMATCH\r\n-COM2\r\n";
    const struct {
        const char* what;
        std::string dialling;
        int status;
        std::vector<std::string> answererSays, diallerSays;
        // clang-format off
    } cases[] = {
        {"the same game plays", "-DIAL 127.0.0.1\r\n", 0,
         {"Your game: deathmatch, Ultra-violence, MAP07"}, {"Your game: deathmatch, Ultra-violence, MAP07"}},
        {"a PWAD on one side asks, and no key to answer hangs up both", "-DIAL 127.0.0.1\r\n-FILE A.WAD\r\n", 1,
         {"Different WADs: yours none, your friend's A.WAD.", askLine},
         {"Different WADs: yours A.WAD, your friend's none.", askLine}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture answering, dialling;
        for (BridgeFixture* side : {&answering, &dialling}) {
            writeFile(side->game / "~kelv~.bat", serialBatch);
            writeFile(side->game / "doom2.wad", iwadWithAllLevels());
            writeFile(side->game / "a.wad", "PWAD");
        }
        writeFile(answering.game / "kelv.drf", std::string(game) + "-ANSWER\r\n");
        writeFile(dialling.game / "kelv.drf", game + c.dialling);
        ToolRun answerRun;
        std::thread answerer([&] { answerRun = answering.run({"/C", "~kelv~.bat"}); });
        const ToolRun dialRun = dialling.run({"/C", "~kelv~.bat"});
        answerer.join();

        EXPECT_EQ(answerRun.status, c.status) << answerRun.err << answerRun.out;
        EXPECT_EQ(dialRun.status, c.status) << dialRun.err << dialRun.out;
        for (const std::string& line : c.answererSays)
            EXPECT_NE(answerRun.out.find(line + "\n"), std::string::npos) << line << "\n" << answerRun.out;
        for (const std::string& line : c.diallerSays)
            EXPECT_NE(dialRun.out.find(line + "\n"), std::string::npos) << line << "\n" << dialRun.out;
        for (const ToolRun* run : std::initializer_list<const ToolRun*>{&answerRun, &dialRun})
            EXPECT_NE(run->out.find("\nLink: "), std::string::npos) << run->out;
        EXPECT_EQ(dialRun.err, "Calling 127.0.0.1 on port 2342...\n");
        EXPECT_EQ(answering.dosboxStarted(), c.status == 0);
        EXPECT_EQ(dialling.dosboxStarted(), c.status == 0);
        if (c.status == 0) {
            const std::vector<std::string> answerSetup = answering.launchSettings();
            ASSERT_EQ(answerSetup.size(), 2u);
            EXPECT_EQ(answerSetup[1].rfind("serial2=modem listenport:", 0), 0u) << answerSetup[1];
            EXPECT_NE(answerSetup[1], "serial2=modem listenport:2342");
            EXPECT_EQ(dialling.launchSettings(), (std::vector<std::string>{"[serial]", "serial2=modem listenport:0"}));
            const std::string copy = readFile(dialling.record / "drive-d" / "KELV.DRF");
            EXPECT_EQ(copy.rfind(std::string(game) + "-DIAL 127.0.0.1:", 0), 0u) << copy;
            EXPECT_EQ(copy.find("127.0.0.1:2342"), std::string::npos) << copy;
        }
        EXPECT_EQ(readFile(dialling.game / "kelv.drf"), game + c.dialling);
        EXPECT_TRUE(answering.setupRemoved() && dialling.setupRemoved());
    }
}

// The dialling bridge against what is not this program: nobody at the
// number, a name that does not resolve, a number that is no number, and a
// plain modem that answers but makes no call beside it.
TEST(Bridge, ModemDialSaysWhatBecameOfTheCall) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* number;
        const char* says;
    } failures[] = {
        {"127.0.0.1:2400",
         "Calling 127.0.0.1 on port 2400...\nNobody answers at 127.0.0.1 on port 2400 after 10 s: check the number, "
         "and that your friend is waiting for the call; the game was not started\n"},
        {"nobody.invalid",
         "The number nobody.invalid does not resolve to an address: check it in the phone list (F5); the game was "
         "not started\n"},
        {"127.0.0.1:99999",
         "The number 127.0.0.1:99999 is not a host name or address with a port (1-65535): check it in the phone "
         "list (F5); the game was not started\n"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.number);
        BridgeFixture bridge;
        writeFile(bridge.game / "~kelv~.bat", serialBatch);
        writeFile(bridge.game / "kelv.drf", std::string("-COM1\r\n-DIAL ") + f.number + "\r\n");
        const ToolRun run = bridge.run({"/C", "~kelv~.bat"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, f.says);
        EXPECT_FALSE(bridge.dosboxStarted());
    }

    // A plain modem answers, and nothing takes the call's port: it could
    // not be checked, and the game plays on the modem's connection alone.
    const int listener = listenOn(2342);
    ASSERT_GE(listener, 0);
    std::string heard;
    std::thread plainModem([&] {
        const int peer = accept(listener, nullptr, nullptr);
        char buffer[64];
        ssize_t got;
        while (heard.find('\n') == std::string::npos && (got = read(peer, buffer, sizeof buffer)) > 0)
            heard.append(buffer, static_cast<std::size_t>(got));
        const char reply[] = "from the other side\n";
        (void)!write(peer, reply, sizeof reply - 1);
        close(peer);
    });
    BridgeFixture bridge;
    setUpSerialSide(bridge, modemDialDosbox, "-COM1\r\n-DIAL 127.0.0.1\r\n");
    const ToolRun run = bridge.run({"/C", "~kelv~.bat"});
    plainModem.join();
    close(listener);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "The other side could not be checked: it does not answer as this program.\n");
    // Not a byte of the call reached the other modem.
    EXPECT_EQ(heard, "from the game\n");
    EXPECT_EQ(readFile(bridge.record / "reply"), "from the other side\n");
}

// DOSBox's answering modem drops each call that comes before its driver
// raised DTR, unread: the relay calls again and says again what the other
// side had said, until a call is kept; then it carries both ways.
TEST(Bridge, ModemRelayCallsDosboxAgainUntilItAnswers) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    int line[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line), 0);
    const char early[] = "said before the answer\n";
    ASSERT_EQ(write(line[1], early, sizeof early - 1), static_cast<ssize_t>(sizeof early - 1));
    const unsigned port = freePort(SOCK_STREAM);
    ASSERT_NE(port, 0u);
    const int modem = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(bind(modem, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(modem, 4), 0);
    Relay relay;
    ASSERT_TRUE(startRelayToModem(relay, line[0], port));

    // A relay that gave up would leave the modem waiting for its call.
    const auto nextCall = [modem] {
        pollfd ringing{modem, POLLIN, 0};
        return poll(&ringing, 1, 10000) == 1 ? accept(modem, nullptr, nullptr) : -1;
    };
    // Two calls dropped unheard, once the relay has said something on each.
    for (int dropped = 0; dropped < 2; ++dropped) {
        const int call = nextCall();
        ASSERT_GE(call, 0);
        pollfd said{call, POLLIN, 0};
        EXPECT_EQ(poll(&said, 1, 10000), 1);
        close(call);
    }
    const int call = nextCall();
    ASSERT_GE(call, 0);
    timeval patience{10, 0};
    setsockopt(call, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(line[1], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string heard;
    char buffer[64];
    ssize_t got;
    while (heard.find('\n') == std::string::npos && (got = read(call, buffer, sizeof buffer)) > 0)
        heard.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(heard, early);
    const char answer[] = "the driver answers\n";
    ASSERT_EQ(write(call, answer, sizeof answer - 1), static_cast<ssize_t>(sizeof answer - 1));
    heard.clear();
    while (heard.find('\n') == std::string::npos && (got = read(line[1], buffer, sizeof buffer)) > 0)
        heard.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(heard, answer);

    close(call);
    close(modem);
    stopRelay(relay);
    close(line[1]);
}

// A friend whose name has only an IPv6 address: the bridge holds the TCP
// connection, so both the cable's link and the modem's dial reach it, over
// a test network whose two hosts have IPv6 addresses only for the game.
TEST(Bridge, NameWithOnlyAnIpv6AddressIsReached) {
    for (const char* tool : {"nsenter", "ip"})
        if (!findOnPath(tool)) GTEST_SKIP() << tool << " is not installed: no test network";
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    if (const std::string refused = useOwnHostsFile("fd00:6::1 friend.test\n"); !refused.empty())
        GTEST_SKIP() << refused;
    TestNetwork network;
    network.addHost("waits");
    network.addHost("calls");
    network.link("waits", "veth-w", "10.6.0.1/24", "calls", "veth-c", "10.6.0.2/24");
    // No wait for duplicate address detection: the addresses work at once.
    network.run("waits", {"ip", "address", "add", "fd00:6::1/64", "dev", "veth-w", "nodad"});
    network.run("calls", {"ip", "address", "add", "fd00:6::2/64", "dev", "veth-c", "nodad"});
    ASSERT_EQ(network.problem(), "");
    ASSERT_EQ(network.isolationProblem(), "");

    const char* const game = "-WARP 3\r\n-COM1\r\n";
    const struct {
        const char* what;
        const char* waiting;
        const char* calling;
        EnvChanges callingEnv;
        const char* dosbox;
    } cases[] = {
        {"the cable's link", "", "", {{"KELV_LINK", "friend.test:2342"}, {"KELV_LINK_WAIT", "20"}}, cableDosbox},
        {"the modem's dial", "-ANSWER\r\n", "-DIAL friend.test\r\n", {}, modemDialDosbox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture waiting, calling;
        for (BridgeFixture* side : {&waiting, &calling}) writeFile(side->game / "~kelv~.bat", serialBatch);
        writeFile(calling.fake, c.dosbox);
        writeFile(waiting.game / "kelv.drf", std::string(game) + c.waiting);
        writeFile(calling.game / "kelv.drf", std::string(game) + c.calling);
        ToolRun waitRun;
        std::thread waiter([&] { waitRun = waiting.runIn(network, "waits", {"/C", "~kelv~.bat"}); });
        const ToolRun callRun = calling.runIn(network, "calls", {"/C", "~kelv~.bat"}, c.callingEnv);
        waiter.join();

        EXPECT_EQ(waitRun.status, 0) << waitRun.err << waitRun.out;
        EXPECT_EQ(callRun.status, 0) << callRun.err << callRun.out;
        for (const ToolRun* run : std::initializer_list<const ToolRun*>{&waitRun, &callRun}) {
            EXPECT_NE(run->out.find("Your game: cooperative"), std::string::npos) << run->out;
            EXPECT_NE(run->out.find("\nLink: "), std::string::npos) << run->out;
        }
        // The calling game's bytes went through: DOSBox had the connection.
        EXPECT_TRUE(std::filesystem::exists(calling.record / "reply"));
    }
}

}  // namespace
