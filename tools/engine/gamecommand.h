// What the command interpreter is asked to run: the game itself
// ("doom2.exe", the run-alone launch), or the program's batch file, whose
// one command starts the game (one player) or the two-player driver.
#pragma once
#include <string>
#include <vector>

enum class LaunchKind { game, driver };

struct GameCommand {
    LaunchKind kind = LaunchKind::game;
    std::string responseFile;            // the DOS name after "@", "" for none
    bool inputFromNul = false;           // "< NUL"
    std::vector<std::string> arguments;  // any other words of the line
};

struct CommandReading {
    GameCommand command;
    std::string problem;  // why nothing can run, "" when the command stands
};

// A line as DOS runs it: the program's name, then its words. The game's
// name (doom2 or doom2.exe, any case) starts the game; any other program
// is the two-player driver.
CommandReading parseGameCommand(const std::string& line);

// The command of a batch file's text: its first line that is neither empty
// nor an ECHO or REM line; "" when it has none.
std::string batchCommand(const std::string& batchText);

// The interpreter's line, run in the game folder: the game, or a batch
// file read from the folder.
CommandReading readInterpreterLine(const std::string& line, const std::string& folder);

// The lines of a DOS text file: CR is dropped, Ctrl-Z ends the text.
std::vector<std::string> dosTextLines(const std::string& text);
