/*
 * Covers how the program ends and how it starts a child. Exits run inside pc.call, which hands the
 * exit code back so that the test can go on. Command tests set runChildrenForReal, then choose the
 * interpreter through environment variables.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/command.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "tests/support/machine.h"

static std::vector<int> hookOrder;

TEST(Process, ExitHooksRunOnceLastRegisteredFirst) {
    TestMachine pc;
    hookOrder.clear();
    addExitHook([] { hookOrder.push_back(1); });
    addExitHook([] { hookOrder.push_back(2); });
    ProgramRun run = pc.call([] { exitProgram(7); });
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(hookOrder, (std::vector<int>{2, 1}));
    // The first exit used up the hooks, so a second one adds nothing to the list.
    pc.call([] { exitProgram(0); });
    EXPECT_EQ(hookOrder.size(), 2u);
    EXPECT_TRUE(pc.scripted.ended);
}

TEST(Command, LineReachesTheInterpreterAsOneArgument) {
    TestMachine pc;
    pc.scripted.runChildrenForReal = true;
    std::string interpreter = pc.dir + "/interp.sh";
    // The script puts a bar after each argument, so args.txt shows where one ends and the next
    // begins.
    pc.writeFile("interp.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\npwd > where.txt\nexit 3\n");
    chmod(interpreter.c_str(), 0755);
    environmentSet("COMSPEC", interpreter);
    // A host shell reading this line would create pwned and pwned2; their absence shows that it
    // arrived as plain text.
    int status = runCommandLine("x.bat; touch pwned $(touch pwned2)");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(pc.readFile("args.txt"), "/C|x.bat; touch pwned $(touch pwned2)|");
    EXPECT_EQ(pc.readFile("where.txt"), pc.dir + "\n");
    EXPECT_FALSE(pc.fileExists("pwned"));
    EXPECT_FALSE(pc.fileExists("pwned2"));
}

TEST(Command, NothingToStartGivesMinusOne) {
    TestMachine pc;
    pc.scripted.runChildrenForReal = true;
    environmentSet("COMSPEC", pc.dir + "/missing");
    EXPECT_EQ(runCommandLine("doom2.exe"), -1);
}

TEST(Command, UnsetComspecFallsBackToTheBridge) {
    TestMachine pc;
    // COMSPEC is unset first so that KELV_BRIDGE is consulted; without either, a default path
    // containing /bridge is used.
    environmentUnset("COMSPEC");
    environmentSet("KELV_BRIDGE", "/opt/bridge");
    EXPECT_EQ(commandInterpreter(), "/opt/bridge");
    environmentUnset("KELV_BRIDGE");
    EXPECT_NE(commandInterpreter().find("/bridge"), std::string::npos);
}
