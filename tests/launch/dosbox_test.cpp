// The real launch: the test build of the program starts F1, F2 and F3
// through the DOSBox bridge, headless, in a folder where a stand-in game
// (standin.com under the names DOOM2.EXE and SERSETUP.EXE) records in
// KELVRUN.LOG how DOS started it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/machine.h"
#include "tests/support/netns.h"

extern char** environ;

static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

static bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

static bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// The host environment without COMSPEC (so the bridge next to the test
// build is the interpreter) and with SDL's dummy drivers.
static std::vector<std::string> headlessEnvironment() {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name == "COMSPEC" || name == "KELV_BRIDGE" || name == "SDL_VIDEODRIVER" || name == "SDL_AUDIODRIVER") continue;
        out.push_back(entry);
    }
    out.push_back("SDL_VIDEODRIVER=dummy");
    out.push_back("SDL_AUDIODRIVER=dummy");
    return out;
}

// Runs argv with that environment and waits; the exit status, or -1.
static int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      const std::string& output) {
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        FILE* out = std::freopen(output.c_str(), "w", stdout);
        if (out) dup2(fileno(stdout), 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DosboxLaunch, GameAndDriverAreStartedWithTheResponseFile) {
    const std::string buildDir = KELV_BUILD_DIR;
    const std::string standin = buildDir + "/standin.com", bridge = buildDir + "/bridge";
    if (!onPath("dosbox")) GTEST_SKIP() << "dosbox is not installed: the launch in DOSBox is not tried";
    if (!isFile(standin)) GTEST_SKIP() << "no " << standin << " (nasm is needed to build it): the launch in DOSBox is not tried";
    if (!isFile(bridge)) GTEST_SKIP() << "no DOSBox bridge at " << bridge << ": the launch in DOSBox is not tried";
    if (!onPath("timeout")) GTEST_SKIP() << "no timeout program to guard the DOSBox run with";
    // The two-player launch puts a listening modem on COM1.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    TestMachine pc;
    std::string game = slurp(standin);
    pc.writeFile("DOOM2.EXE", game);
    pc.writeFile("SERSETUP.EXE", game);
    pc.writeFile("DOOM2.WAD", "IWAD");
    // F1, back; F3, back; Two Player, F2, then ESC to DOS.
    pc.writeFile("script.txt", "key F1\nkey SPACE\nkey F3\nkey SPACE\nkey T\nkey F2\nkey ESC\n");
    // Each DOSBox start takes a few seconds; the guard only stops a hang.
    std::vector<std::string> argv = {"/usr/bin/env", "timeout", "-k", "10", "300", KELV_SCRIPTED_BINARY,
                                     "--dir", pc.dir, "--script", pc.dir + "/script.txt",
                                     "--report", pc.dir + "/report.txt", "--run-children", "--"};
    int status = runProgram(argv, headlessEnvironment(), pc.dir + "/output.txt");
    std::string report = slurp(pc.dir + "/report.txt");
    ASSERT_EQ(status, 0) << slurp(pc.dir + "/output.txt") << report.substr(0, 2000);
    EXPECT_NE(report.find("child [" + bridge + "] [/C] [~kelv~.bat]\n"), std::string::npos) << report.substr(0, 2000);
    EXPECT_NE(report.find("child [" + bridge + "] [/C] [doom2.exe]\n"), std::string::npos);

    EXPECT_EQ(slurp(pc.dir + "/KELVRUN.LOG"),
              "C:\\DOOM2.EXE| @kelv.drf\r\n"
              "C:\\DOOM2.EXE|\r\n"
              "C:\\SERSETUP.EXE| @kelv.drf\r\n");
    EXPECT_FALSE(pc.fileExists("~kelv~.bat"));
    EXPECT_EQ(pc.readFile("kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n");
}
