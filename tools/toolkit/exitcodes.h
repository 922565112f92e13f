// The exit codes of the command interpreters, as COMMAND /C and a shell
// give them: the program reads them to tell a game's end from a launch
// that could not happen.
#pragma once

enum ExitCode : int {
    exitOk = 0,
    exitProblem = 1,      // said in one line; nothing was started
    exitUsage = 2,        // not called as "PROGRAM /C LINE"
    exitCannotRun = 126,  // the program to run is there but would not start
    exitNotFound = 127,   // the program to run is not there
    exitBySignal = 128,   // plus the signal that ended the run
};
