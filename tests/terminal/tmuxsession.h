// The real program in a real terminal: kelv run by a shell in a detached
// tmux session of its own, fed keys and raw bytes, its screen read back
// with colours.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// One cell as tmux shows it: the glyph as UTF-8 and its colours as tmux
// names them ("215,174,0" for 24-bit, "p16" for a palette entry, "" for
// the default).
struct PaneCell {
    std::string glyph;
    std::string foreground, background;
    // False for a cell past the end of what tmux reported on its line: a
    // blank whose colours tmux does not say (erased to the line's end).
    bool reported = true;
};

struct PaneScreen {
    std::vector<std::vector<PaneCell>> rows;  // [row][column], 0-based
    // The text of a row (1-based) from a column on, count cells.
    std::string text(int column, int row, int count) const;
    // Cells beyond what tmux reported are blank; up to 200x60.
    const PaneCell& at(int column, int row) const { return rows[row - 1][column - 1]; }
    std::string all() const;
};

// The main menu waits for keys: its title is drawn and the pointer is shown
// (as the inverted top-left cell, light grey in 24-bit colour), which start-up
// and the return from a game do last. For runs with KELV_COLOURS=24bit.
bool menuWaiting(const PaneScreen& screen);

// The prompt after a game, and whether the program waits at it for its key:
// the prompt stands on the last line that holds anything, with the cursor
// after it, only while the program waits.
inline constexpr const char* returnPrompt = "ESC for DOS, any other key to return to Morvane...";
bool promptWaiting(const PaneScreen& screen);

// One time limit for a whole test of several waits; it only stops a hang.
struct Deadline {
    std::chrono::steady_clock::time_point end;
    explicit Deadline(int seconds) : end(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {}
    // What is left of it, at least a second.
    int secondsLeft() const;
};

// What start-up writes in the session's folder (the three game files and
// nothing else), line by line.
inline constexpr const char* startUpLines =
    "Initializing Morvane II...\n"
    "Checking out DOOM2.EXE... [ok!]\n"
    "Checking out SERSETUP.EXE... [ok!]\n"
    "Checking out DOOM2.WAD... [ok!]\n"
    "Checking out DSG's... [ok!]\n"
    "Checking out PWAD's... [ok!]\n"
    "\n"
    "Morvane II v1.0 BETA\n";

struct TmuxSession {
    std::string socket;
    std::string dir;  // the game folder, also where the run's records go
    // kelv's standard error goes to the pane, where the user would see it,
    // instead of stderr.txt.
    bool errorsInPane = false;
    // The program to run: the build's kelv unless a test installed one.
    std::string program = std::string(KELV_BUILD_DIR) + "/kelv";

    TmuxSession();
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    static bool available();

    // Starts a shell that prints a line, runs kelv with these environment
    // settings and arguments, records its exit code and the terminal
    // settings before and after, then prints another line and waits.
    void start(const std::string& environment = "", const std::string& arguments = "", int columns = 80, int rows = 25);

    void keys(const std::string& tmuxKeyNames);  // send-keys by name: "Enter", "F9"
    void literal(const std::string& text);       // send-keys -l
    void bytes(const std::string& raw);          // send-keys -H: exactly these bytes

    PaneScreen capture();
    // Captures until the condition holds; false after the time allowed.
    bool waitFor(const std::function<bool(const PaneScreen&)>& condition, int seconds = 30);
    bool waitForText(const std::string& text, int seconds = 30);
    bool waitForExit(int seconds = 30);

    // What the shell recorded: "" while not yet written.
    std::string record(const std::string& name) const;
    int exitCode() const;
    int programPid() const;

    std::string tmux(const std::string& arguments);
};
