// The program's entry, its main flow and its exit handler.
#pragma once

// The whole program: start-up, main loop, normal end. It leaves through
// exitProgram (platform/process.h).
void kelvMain(int argc, char** argv);

// Puts back the screen, the colours and the cursor found at start.
void restoreOnExit();

// Clears every program-wide value back to the state of a new run.
void resetProgramState();
