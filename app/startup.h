// The program's entry, its main flow and its exit handler.
#pragma once
#include <string>

// What is wrong with the program's settings, found before the run: the
// start-up says so and ends. "" when they stand.
extern std::string settingsProblem;

// The whole program: start-up, main loop, normal end. It leaves through
// exitProgram (platform/process.h).
void kelvMain(int argc, char** argv);

// Puts back the screen, the colours and the cursor found at start.
void restoreOnExit();

// Clears every program-wide value back to the state of a new run.
void resetProgramState();
