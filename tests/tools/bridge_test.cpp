// The DOSBox bridge with a fake DOSBox that keeps the setup it is given:
// what reaches DOS, how a missing or failing DOSBox is reported, and what
// reaches the terminal. The real DOSBox runs are in dosbox_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/tools/tool_run.h"

namespace {

const char* const fakeDosbox = R"SH(#!/bin/sh
# Keeps the setup it was given and where drive C leads, then talks a little.
while [ $# -gt 0 ]; do
    if [ "$1" = -conf ]; then
        cp "$2" "$FAKE_DOSBOX_RECORD/setup.conf"
        mounted=$(sed -n 's/^@mount c "\(.*\)"$/\1/p' "$2")
        (cd "$mounted" && pwd -P) >"$FAKE_DOSBOX_RECORD/drive-c"
        shift
    fi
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

    ToolRun run(const std::vector<std::string>& args, EnvChanges env = {}) const {
        EnvChanges all = {
            {"KELV_DOSBOX", fake.string()},
            {"KELV_BRIDGE_VERBOSE", std::nullopt},
            {"FAKE_DOSBOX_RECORD", record.string()},
            {"TMPDIR", tmp.string()},
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        all.insert(all.end(), env.begin(), env.end());
        std::vector<std::string> argv = {(buildDir() / "bridge").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runTool(argv, game, all);
    }

    bool dosboxStarted() const { return std::filesystem::exists(record / "setup.conf"); }

    // The [autoexec] lines of the setup DOSBox was given.
    std::vector<std::string> autoexec() const {
        std::vector<std::string> lines = linesOf(readFile(record / "setup.conf"));
        std::vector<std::string> session;
        bool inSession = false;
        for (const std::string& line : lines) {
            if (inSession && !line.empty())
                session.push_back(line);
            if (line == "[autoexec]")
                inSession = true;
        }
        return session;
    }

    std::string driveC() const {
        std::vector<std::string> lines = linesOf(readFile(record / "drive-c"));
        return lines.empty() ? "" : lines[0];
    }

    bool setupRemoved() const { return std::filesystem::is_empty(tmp); }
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture bridge;
        const std::string pwned = (bridge.root.path / "pwned").string();
        std::vector<std::string> args = {"/C"};
        for (const std::string& word : c.line)
            args.push_back(replaced(word, "PWNED", pwned));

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
            env.push_back({name, value ? std::optional(replaced(*value, "ROOT", bridge.root.path.string()))
                                       : std::nullopt});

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
    const Case cases[] = {
        {"exit status", {{"FAKE_DOSBOX_STATUS", "3"}}, 3,
         "bridge: DOSBox ended with status 3; KELV_BRIDGE_VERBOSE=1 shows its output\n"},
        // DOSBox exits with 0 when it cannot start, and says why in its output.
        {"failed start", {{"FAKE_DOSBOX_SAYS", "Exit to error: Can't init SDL No available video device"}}, 1,
         "bridge: DOSBox could not run: Can't init SDL No available video device\n"},
    };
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

}  // namespace
