// Running a program of the host and waiting for it: the one way the
// program and its tools start a child.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ChildSetup {
    // argv[0] is a path, taken as it is: no shell and no PATH search.
    std::vector<std::string> argv;
    std::string directory;  // where it runs; "" for this program's own
    // Exactly these "NAME=value" entries; none for this program's own.
    std::optional<std::vector<std::string>> environment;
    // Descriptors the child gets as its standard input, output and error;
    // -1 leaves it this program's.
    int input = -1;
    int output = -1;
    int errors = -1;
    bool inputFromNull = false;   // standard input from /dev/null instead
    bool endsWithParent = false;  // killed when this program dies, however it dies
    // A terminal device (a pseudo-terminal's far end) that is the child's
    // controlling terminal, in a session of its own, and its standard input,
    // output and error; "" for none.
    std::string terminal;
};

struct Child {
    pid_t pid = -1;
    int error = 0;  // why it could not be started (an errno), 0 when it runs
};

// Starts the child with every signal at its default and none blocked, and
// returns once it runs its program or has failed to.
Child startChild(const ChildSetup& setup);

// A wait status as an exit status: the exit code, or 128 + the signal that
// ended the child.
int exitStatusOf(int waitStatus);

// Waits for a started child; its exit status, -1 when it cannot be waited for.
int waitForChild(pid_t pid);

// Starts and waits: the exit status, or -1 when it could not be started.
int runChild(const ChildSetup& setup);

// Runs argv in a directory with exactly this environment and waits for it:
// its exit status, or -1 when it could not be started (no such program, no
// such directory).
int spawnAndWait(const std::vector<std::string>& argv, const std::string& directory,
                 const std::vector<std::string>& environment);
