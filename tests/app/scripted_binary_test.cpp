// The test build of the program, run as its own process from a script file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/machine.h"

// The shell starts the test binary and waits for it, so both the report and err.txt are complete
// when this returns. Words after the -- are the program's own arguments. A child that did not exit
// normally gives -1, which no expected exit code here can match.
static int runScripted(TestMachine& pc, const std::string& script, const std::string& args) {
    pc.writeFile("script.txt", script);
    std::string command = std::string(KELV_SCRIPTED_BINARY) + " --dir " + pc.dir + " --script " + pc.dir +
                          "/script.txt --report " + pc.dir + "/report.txt -- " + args + " 2>" + pc.dir + "/err.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScriptedBinary, RunsTheProgramFromAScriptAndReports) {
    TestMachine pc;
    pc.gameFolder();
    // ESC leaves the menu for the exit screen, where the checkpoint is taken, and ENTER then ends
    // the program.
    EXPECT_EQ(runScripted(pc, "key ESC\ncheckpoint bye\nkey ENTER\n", ""), 0);
    std::string report = pc.readFile("report.txt");
    EXPECT_NE(report.find("exit 0\n"), std::string::npos);
    // The rising sweep follows the 500 ms pause and the 1008 ms fade.
    EXPECT_NE(report.find("speaker 1508 1000 "), std::string::npos) << report.substr(0, 200);
    EXPECT_NE(report.find("checkpoint bye\n"), std::string::npos);
    EXPECT_NE(report.find("Another quality [Amber Radish] product"), std::string::npos);
    EXPECT_EQ(pc.readFile("kelv.dat").size(), 20u);
}

TEST(ScriptedBinary, ScriptRunningOutIsReportedNotHung) {
    TestMachine pc;
    pc.gameFolder();
    EXPECT_EQ(runScripted(pc, "", ""), 3);
    EXPECT_NE(pc.readFile("err.txt").find("script ran out"), std::string::npos);
}

TEST(ScriptedBinary, BadArgumentExitsWithOne) {
    TestMachine pc;
    // The script is empty here too, yet the exit code is 1 and not 3: the argument is refused
    // before a key is wanted.
    EXPECT_EQ(runScripted(pc, "", "/x"), 1);
    EXPECT_NE(pc.readFile("report.txt").find("KELV [-sername]"), std::string::npos);
}
