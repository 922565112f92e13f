// The demo's command interpreter: it shows what DOS would run and waits for
// ENTER on the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"

namespace {

std::string interpreter() { return (buildDir() / "demo-interpreter").string(); }

const char* const batchFile = "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n";
const char* const responseFile = "-WARP 7\r\n-SKILL 4\r\n-devparm";

TEST(DemoInterpreter, ShowsWhatWouldRun) {
    struct Case {
        const char* name;
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"the launch batch file and its response file", "~KELV~.BAT",
         "\nDemo command interpreter: DOS would run this now.\n\n"
         "    C:\\> ~KELV~.BAT\n\n"
         "~kelv~.bat:\n    @echo off\n    doom2.exe @kelv.drf < NUL\n\n"
         "kelv.drf:\n    -WARP 7\n    -SKILL 4\n    -devparm\n\n"
         "Press ENTER to return to the menu...\n"},
        // The game alone is given no parameters: the response file of an
        // earlier launch is not shown.
        {"the game alone", "doom2.exe",
         "\nDemo command interpreter: DOS would run this now.\n\n"
         "    C:\\> doom2.exe\n\n"
         "Press ENTER to return to the menu...\n"},
        {"a batch file that is not there", "GONE.BAT",
         "\nDemo command interpreter: DOS would run this now.\n\n"
         "    C:\\> GONE.BAT\n\n"
         "(GONE.BAT is not in this directory.)\n\n"
         "Press ENTER to return to the menu...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game;
        writeFile(game.path / "~kelv~.bat", batchFile);
        writeFile(game.path / "kelv.drf", responseFile);

        // No terminal: nothing to wait for.
        const ToolRun run = runTool({interpreter(), "/C", c.line}, game.path);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.shown);
    }
}

// When this machine cannot play for real, the first line says what to
// install: kelv-engine beside the interpreter is asked.
TEST(DemoInterpreter, FirstSaysWhatToInstallToPlayForReal) {
    struct Case {
        const char* name;
        const char* engine;  // kelv-engine's script
        const char* first;   // the line before the demo's own, "" for none
    };
    const Case cases[] = {
        {"nothing to play on", "#!/bin/sh\n[ \"$1\" = --playable ] && echo 'To play for real: install it.'\nexit 1\n",
         "To play for real: install it.\n"},
        {"an engine but no IWAD", "#!/bin/sh\necho 'To play for real: apt-get install freedoom.'\nexit 3\n",
         "To play for real: apt-get install freedoom.\n"},
        {"ready to play", "#!/bin/sh\nexit 0\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tools, game;
        std::filesystem::copy_file(interpreter(), tools.path / "demo-interpreter");
        writeFile(tools.path / "kelv-engine", c.engine);
        std::filesystem::permissions(tools.path / "kelv-engine", std::filesystem::perms::owner_all);
        const ToolRun run = runTool({(tools.path / "demo-interpreter").string(), "/C", "doom2.exe"}, game.path);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.first) +
                               "\nDemo command interpreter: DOS would run this now.\n\n"
                               "    C:\\> doom2.exe\n\n"
                               "Press ENTER to return to the menu...\n");
    }
}

// Reads what the terminal shows until it holds `wanted`, the child ends, or
// a minute passes (a stuck child then fails the test instead of hanging it).
bool readUntil(int terminal, const std::string& wanted, std::string& seen) {
    while (seen.find(wanted) == std::string::npos) {
        pollfd ready = {terminal, POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) return false;
        char buffer[256];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

TEST(DemoInterpreter, WaitsForEnterOnTheTerminal) {
    TempDir game;
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string side = ptsname(terminal);
    // The test's own hold on the terminal: what the interpreter leaves
    // unread stays in it after the interpreter has ended.
    const int leftover = open(side.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(leftover, 0);
    const std::string program = interpreter();

    const pid_t child = fork();
    if (child == 0) {
        // A session of its own whose controlling terminal is the pty.
        close(leftover);
        setsid();
        const int tty = open(side.c_str(), O_RDWR);
        if (tty < 0 || chdir(game.path.c_str()) != 0) _exit(126);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        execl(program.c_str(), program.c_str(), "/C", "doom2.exe", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);

    std::string seen;
    const bool prompted = readUntil(terminal, "Press ENTER to return to the menu...", seen);
    EXPECT_TRUE(prompted) << seen;
    if (!prompted) kill(child, SIGKILL);
    ASSERT_EQ(write(terminal, "\n", 1), 1);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    char unread = 0;
    EXPECT_LT(read(leftover, &unread, 1), 1) << "ENTER was left unread: the interpreter did not wait for it";
    close(leftover);
    close(terminal);
}

}  // namespace
