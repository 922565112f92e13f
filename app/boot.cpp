#include "app/boot.h"

#include <unistd.h>

#include <cstdio>

#include "app/startup.h"
#include "platform/dosfiles.h"
#include "platform/environment.h"
#include "platform/host/gameengine.h"
#include "platform/process.h"

void powerOn(Backend& machine, const std::string& directory, bool hostEnvironment) {
    platformResetState();
    resetProgramState();
    environmentClear();
    if (hostEnvironment) environmentFromHost();
    dosSetDirectory(directory);
    backend = &machine;
}

int runProgram(const std::vector<std::string>& arguments) {
    std::string error;
    if (!backend->start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> words = {"KELV"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged until kelvMain is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    try {
        kelvMain(static_cast<int>(words.size()), argv.data());
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    // The program always leaves through exitProgram.
    return -1;
}

BootRun hostBootRun(int argc, char** argv, const std::string& settingsProblem) {
    char directory[4096];
    BootRun run{getcwd(directory, sizeof directory) ? directory : ".", true, {argv + 1, argv + argc}};
    run.settingsProblem = settingsProblem;
    if (settingsProblem.empty()) run.standIns = engineStandIns(run.directory);
    return run;
}

int bootProgram(Backend& machine, const BootRun& run) {
    // Declared before powerOn sets backend, so the destructor clears it on a return and on a throw
    // alike.
    struct OutOfUse {
        ~OutOfUse() { backend = nullptr; }
    } outOfUse;
    powerOn(machine, run.directory, run.hostEnvironment);
    setGameStandIns(run.standIns);
    // Must follow powerOn, whose resetProgramState clears this string.
    settingsProblem = run.settingsProblem;
    return runProgram(run.arguments);
}
