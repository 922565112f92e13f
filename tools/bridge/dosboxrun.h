// Finding and running DOSBox.
#pragma once
#include <string>
#include <vector>

struct DosboxProgram {
    bool found = false;
    std::string path;
    std::string message;  // why it was not found, one line
};

// KELV_DOSBOX (a path, or a name on PATH), else dosbox on PATH.
DosboxProgram findDosbox();

// The user's own configuration file as this DOSBox names it, or "" when it
// names none.
std::string userConfPath(const std::string& dosbox);

struct DosboxRun {
    int status = 0;          // DOSBox's exit code, or 128 + the signal that ended it
    std::string failure;     // DOSBox's own reason when it could not start
    bool endedByUs = false;  // ended because endWhenReadable could be read
};

// Runs DOSBox with these configuration files, in order, and waits for it.
// Its output goes to the log unless it is the game's screen (SDL drawing in
// the terminal) or verbose is set; a signal to the bridge reaches it too.
// Once endWhenReadable (unless -1) can be read, DOSBox is ended.
DosboxRun runDosbox(const std::string& dosbox, const std::vector<std::string>& confs, const std::string& log,
                    bool verbose, int endWhenReadable = -1);

// The signal that ended the bridge's wait, 0 for none.
int caughtSignal();
