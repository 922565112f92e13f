// The real launch: the test build of the program starts F1, F2 and F3
// through the DOSBox bridge, headless, in a folder where a stand-in game
// (standin.com under the names DOOM2.EXE and SERSETUP.EXE) records in
// KELVRUN.LOG how DOS started it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/machine.h"
#include "tests/support/netns.h"

TEST(DosboxLaunch, GameAndDriverAreStartedWithTheResponseFile) {
    const std::string standin = buildDir() / "standin.com", bridge = buildDir() / "bridge";
    if (!findOnPath("dosbox")) GTEST_SKIP() << "dosbox is not installed: the launch in DOSBox is not tried";
    if (!isFile(standin))
        GTEST_SKIP() << "no " << standin << " (nasm is needed to build it): the launch in DOSBox is not tried";
    if (!isFile(bridge)) GTEST_SKIP() << "no DOSBox bridge at " << bridge << ": the launch in DOSBox is not tried";
    if (!findOnPath("timeout")) GTEST_SKIP() << "no timeout program to guard the DOSBox run with";
    // The two-player launch puts a listening modem on COM1.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;

    TestMachine pc;
    std::string game = readFile(standin);
    pc.writeFile("DOOM2.EXE", game);
    pc.writeFile("SERSETUP.EXE", game);
    pc.writeFile("DOOM2.WAD", "IWAD");
    // F1, back; F3, back; Two Player, F2, then ESC to DOS.
    pc.writeFile("script.txt", "key F1\nkey SPACE\nkey F3\nkey SPACE\nkey T\nkey F2\nkey ESC\n");
    // Without COMSPEC the bridge next to the test build is the interpreter;
    // DOSBox runs on SDL's dummy drivers. Each DOSBox start takes a few
    // seconds; the time limit only stops a hang.
    const std::vector<std::string> argv = {
        KELV_SCRIPTED_BINARY,   "--dir",          pc.dir, "--script", pc.dir + "/script.txt", "--report",
        pc.dir + "/report.txt", "--run-children", "--"};
    // Somebody calls the modem that waits: a plain one.
    std::thread caller([] { callAsPlainPeer(2342, 120); });
    const ToolRun run = runTool(argv, pc.dir,
                                {{"COMSPEC", std::nullopt},
                                 {"KELV_BRIDGE", std::nullopt},
                                 {"KELV_ENGINE", "dosbox"},
                                 {"SDL_VIDEODRIVER", "dummy"},
                                 {"SDL_AUDIODRIVER", "dummy"}},
                                300);
    caller.join();
    std::string report = readFile(pc.dir + "/report.txt");
    ASSERT_EQ(run.status, 0) << run.out << run.err << report.substr(0, 2000);
    EXPECT_NE(report.find("child [" + bridge + "] [/C] [~kelv~.bat]\n"), std::string::npos) << report.substr(0, 2000);
    EXPECT_NE(report.find("child [" + bridge + "] [/C] [doom2.exe]\n"), std::string::npos);

    EXPECT_EQ(readFile(pc.dir + "/KELVRUN.LOG"),
              "C:\\DOOM2.EXE| @kelv.drf\r\n"
              "C:\\DOOM2.EXE|\r\n"
              "C:\\SERSETUP.EXE| @kelv.drf\r\n");
    EXPECT_FALSE(pc.fileExists("~kelv~.bat"));
    EXPECT_EQ(pc.readFile("kelv.drf"), "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n");
}
