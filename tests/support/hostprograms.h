// Programs of the host machine for the tests: the build's own tools and
// programs run as a user runs them, and those found on PATH.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The build under test.
std::filesystem::path buildDir();

struct ToolRun {
    int status = -1;  // exit code, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Changes to the environment of a run: a value sets a variable, no value
// removes it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs argv in dir, with no shell in between, no controlling terminal,
// standard input from /dev/null (or input, when it is a descriptor), and a
// time limit far above what the run needs, so that a stuck run ends the
// test instead of hanging it.
ToolRun runTool(const std::vector<std::string>& argv, const std::filesystem::path& dir, const EnvChanges& env = {},
                int seconds = 60, int input = -1);

// A standard input that types these bytes and then ends: the reading end
// of a pipe (closed on exec; runTool hands it on), -1 when none was had.
int typedInput(const std::string& bytes);

struct ShellRun {
    int status = -1;  // exit code, or 128 + the signal that ended it
    std::string output;
};

// Runs a command line through sh: its standard output and how it ended.
ShellRun runShell(const std::string& command);

// The program's path when PATH has it.
std::optional<std::filesystem::path> findOnPath(const std::string& name);

// The text as one word of a POSIX shell's command line.
std::string shellQuoted(const std::string& text);

// The first child process of a process; 0 when it has none.
pid_t firstChild(pid_t parent);

// Whether the text holds the part.
bool contains(const std::string& text, const std::string& part);
