// The engine's own copy of the game's parameters, read from the response
// file the program wrote. The program's lines come first, each in its
// fixed form and order; the engine gets them respelt where it spells them
// differently. Whatever follows them (the user's kelv.prm) is the folder's
// own words, which go to the engine unchanged once they are found safe.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/dosline/launchcommand.h"

// Maps a file name as the game was shown it (a DOS name) to the name of
// that file on disk; "" when no file has that DOS name.
using DiskNameOf = std::function<std::string(const std::string& dosName)>;

struct EngineParameters {
    std::vector<std::string> arguments;    // the program's lines, respelt
    std::vector<std::string> folderWords;  // the words after them
    std::string problem;                   // why no game can start, "" when it can
    bool usesPort = false;                 // the game waits or dials on the port
    bool serves = false;                   // the game waits for the call (a private server)
    // The dialled side: where in the arguments the engine is told the
    // server's host:port, which the caller may respell.
    std::size_t connectAt = 0;
    std::string dialled;
};

EngineParameters engineParameters(const std::string& responseText, LaunchKind kind, const std::string& port,
                                  const DiskNameOf& diskName);
