/*
 * Expands a DOS line into its commands and picks the first driver that has a response file.
 */
#include "tools/bridge/launchline.h"

DriverRun findDriverRun(const std::string& line, const ReadDosFile& readFile) {
    const LineCommands run = commandsOfLine(line, readFile);
    for (const LaunchCommand& command : run.commands)
        if (command.kind == LaunchKind::driver && !command.responseFile.empty())
            return DriverRun{true, command.program, command.responseFile, run.batchFile};
    // Here found stays false.
    return DriverRun{};
}
