// The launch with a real child process standing in for the command
// interpreter: what it is given, and a child that fails or ends at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>

#include "app/startup.h"
#include "launch/launch.h"
#include "menu/commands.h"
#include "platform/environment.h"
#include "platform/mouse.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/support/machine.h"
#include "ui/palette.h"

// This ends the program's output after each launch here, so the failure test compares only the
// tail of stdout with it.
static const std::string prompt = "\nESC for DOS, any other key to return to Morvane...";

// Entries whose names start with a dot are left out, which also drops the "." and ".." that
// readdir returns. A folder that can't be opened gives an empty set.
static std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.') names.insert(entry->d_name);
        closedir(d);
    }
    return names;
}

// Puts in place what a launch reads. The driver name set here replaces an earlier one, so a test
// that wants another must set it afterwards.
static void readyToLaunch(TestMachine& pc, const std::string& comspec) {
    pc.gameFolder();
    std::strcpy(netDriverName, "SERSETUP.EXE");
    readPalette(savedPalette);
    loadSettings();
    pc.scripted.runChildrenForReal = true;
    environmentSet("COMSPEC", comspec);
}

// The script lives in the game folder itself, so interp.sh shows up in a listing of that folder.
static std::string installInterpreter(TestMachine& pc, const std::string& body) {
    std::string path = pc.dir + "/interp.sh";
    pc.writeFile("interp.sh", "#!/bin/sh\n" + body);
    // Without the execute bit the script could not be started as a program.
    chmod(path.c_str(), 0755);
    return path;
}

TEST(LaunchedChild, GetsTheBatchFileAsOneArgumentAndNothingElseRuns) {
    TestMachine pc;
    // printf repeats its format for each argument, so two arguments give "/C|~kelv~.bat|", and a
    // split or extra one would show. The batch file is copied while the child runs because the
    // launch deletes it afterwards.
    std::string comspec = installInterpreter(pc, "printf '%s|' \"$@\" > args.txt\ncp '~kelv~.bat' seen.bat\nexit 0\n");
    readyToLaunch(pc, comspec);
    settings.twoPlayer = 1;
    std::strcpy(netDriverName, "A&B;C.EXE");
    pc.writeFile("A&B;C.EXE", "MZ");
    pc.script("key SPACE\n");
    ProgramRun run = pc.call([] { launchFromMenu(GameLaunch::twoPlayer); });
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(pc.readFile("args.txt"), "/C|~kelv~.bat|");
    EXPECT_EQ(pc.readFile("seen.bat"), "@echo off\r\nA&B;C.EXE @kelv.drf < NUL\r\n");
    // Only what the launch and the stand-in wrote is there: no shell took
    // the driver name apart.
    EXPECT_EQ(filesIn(pc.dir), (std::set<std::string>{"A&B;C.EXE", "SERSETUP.EXE", "args.txt", "doom2.exe", "doom2.wad",
                                                      "interp.sh", "kelv.dat", "kelv.drf", "seen.bat"}));
}

TEST(LaunchedChild, FailingOrMissingInterpreterStillEndsAtThePrompt) {
    struct Case {
        const char* name;
        const char* body;  // null: COMSPEC names nothing
    } cases[] = {
        {"MissingInterpreter", nullptr},
        {"EndsAtOnceWithAnError", "exit 3\n"},
        {"KilledBySignal", "kill -9 $$\n"},
        {"RemovesTheBatchFileItself", "rm -f '~kelv~.bat'\n"},
    };
    for (const auto& c : cases) {
        // Kind 1 goes through the batch file, kind 3 runs the game without one.
        for (int kind : {1, 3}) {
            TestMachine pc;
            std::string comspec = c.body ? installInterpreter(pc, c.body) : "/nonexistent";
            readyToLaunch(pc, comspec);
            pc.script("key SPACE\n");
            ProgramRun run = pc.call([&] { launchFromMenu(static_cast<GameLaunch>(kind)); });
            EXPECT_EQ(run.exitCode, -1) << c.name << " kind " << kind;
            EXPECT_FALSE(run.scriptRanOut) << c.name;
            const std::string& out = pc.scripted.stdoutText;
            // Stops here on short output, as the subtraction below would otherwise wrap round and
            // substr would throw.
            ASSERT_GE(out.size(), prompt.size()) << c.name;
            EXPECT_EQ(out.substr(out.size() - prompt.size()), prompt) << c.name;
            // In the last case the child has already deleted the file, so the launch must cope
            // with finding nothing to remove.
            EXPECT_FALSE(pc.fileExists("~kelv~.bat")) << c.name;
            EXPECT_EQ(mouse.hideCounter, 0) << c.name;
        }
    }
}
