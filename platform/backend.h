// What the virtual PC asks of the machine that shows it: the terminal
// backend for the real program, the scripted backend for tests. Nothing
// outside platform/ knows which one runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Backend {
    virtual ~Backend() = default;

    // Blocks until at least one input event has been pushed (inputPush).
    // Called with the queue empty; flushes the screen first.
    virtual void waitForInput() = 0;

    // Pauses the program; a backend flushes at most once a frame meanwhile.
    virtual void delay(int milliseconds) = 0;
    virtual int64_t nowMs() = 0;
    virtual long secondsOfDay() = 0;

    // Standard output text, as written (LF line ends).
    virtual void stdoutWritten(const char* text, int length) = 0;
    // True when standard output is the console (not redirected).
    virtual bool stdoutIsConsole() = 0;

    // The speaker now sounds at this frequency; 0 is silence.
    virtual void speakerChanged(int hertz) = 0;

    // Runs argv (argv[0] the interpreter) in a directory and waits for it;
    // returns its exit status, or -1 when it could not be started.
    virtual int runChild(const std::vector<std::string>& argv, const std::string& directory) = 0;

    // The program ends with this code, after its exit hooks ran.
    virtual void programEnding(int code) = 0;
};

// The backend in use. The model calls it; tests install a scripted one.
extern Backend* backend;

// Resets every part of the model to its power-on state.
void platformResetState();

