// Running the project's tools (scripts and programs) from the tool tests.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The build under test.
std::filesystem::path buildDir();

// A fresh directory for one test, removed with everything in it.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

struct ToolRun {
    int status = -1;  // exit code, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Changes to the environment of a run: a value sets a variable, no value
// removes it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs argv in dir, with no shell in between, no controlling terminal,
// standard input from /dev/null, and a time limit so that a stuck run ends
// the test instead of hanging it.
ToolRun runTool(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const EnvChanges& env = {});

// Whole files as bytes.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The program's path when PATH has it.
std::optional<std::filesystem::path> findOnPath(const std::string& name);

// The lines of a text, each without its line end.
std::vector<std::string> linesOf(const std::string& text);
