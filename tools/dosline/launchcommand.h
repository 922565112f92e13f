// What a DOS command line runs: the game, or the two-player driver with its
// response file, on the line itself or in the batch file it calls.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The game is DOOM2 in any folder, with any extension; any other program
// of a launch is the two-player driver (SERSETUP.EXE, IPXSETUP.EXE, ...).
enum class LaunchKind { game, driver };

struct LaunchCommand {
    // As written, without CALL and the "@" that keeps a batch line from
    // being echoed; "" for a blank line.
    std::string program;
    LaunchKind kind = LaunchKind::game;
    std::string responseFile;            // the DOS name after the first "@", "" for none
    bool inputFromNul = false;           // "< NUL"
    std::vector<std::string> arguments;  // any other words of the line
};

LaunchCommand readLaunchCommand(const std::string& line);

bool isBatchFileName(const std::string& word);
// The driver that sets up an IPX network instead of a serial link.
bool isIpxDriver(const std::string& program);

// A file of the game folder by its DOS name: its text, or nothing when
// there is no such file.
using ReadDosFile = std::function<std::optional<std::string>(const std::string& dosName)>;

struct LineCommands {
    std::string batchFile;  // the batch file the line runs, "" when it runs a program itself
    bool batchFound = false;
    // The line's own command, or the batch file's commands in their order:
    // its lines that start a program, so neither blank nor ECHO nor REM.
    std::vector<LaunchCommand> commands;
};

LineCommands commandsOfLine(const std::string& line, const ReadDosFile& readFile);
