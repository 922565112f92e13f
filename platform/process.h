// The process of the virtual PC: exit with a code, and exit hooks that run
// once, last registered first.
#pragma once

struct ProgramExit {
    int code;
};

void addExitHook(void (*hook)());
// Runs the exit hooks, then ends the program with the code (the run is
// unwound back to its entry by throwing ProgramExit).
[[noreturn]] void exitProgram(int code);
void processResetState();
