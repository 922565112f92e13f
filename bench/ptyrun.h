// The real program on a pseudo-terminal of 80x25, for the benchmarks that
// time it as a user meets it.
#pragma once
#include <sys/types.h>

#include <string>

struct PtyRun {
    pid_t pid = -1;
    int master = -1;
    std::string dir;  // the game folder it runs in
};

// Seconds on the monotonic clock.
double now();

// Starts kelv in a new game folder (the three game files) with TERM set;
// false when it cannot.
bool ptyStart(PtyRun& run, const char* binary);

// Reads what the program writes until it has been quiet for quietSeconds
// (or maxSeconds have passed); returns everything read.
std::string ptyDrain(const PtyRun& run, double quietSeconds, double maxSeconds);

// Reads until `text` has been written (or maxSeconds have passed); true
// when it was.
bool ptyWaitFor(const PtyRun& run, const std::string& text, double maxSeconds);

// Quits through the menu (Q, then a key for the exit screen), ends the
// program if it does not, and removes the folder.
void ptyFinish(PtyRun& run);
