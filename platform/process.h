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

// What the program does when its user closes the machine's screen (the
// window's close button): set by the program, carried out by a backend
// where the program waits for input. With none set, closing ends the
// program with code 0.
void setCloseHandler(void (*handler)());
[[noreturn]] void closeProgram();
