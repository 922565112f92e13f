#include "tools/engine/gamecommand.h"

#include "tools/dosline/gamefolder.h"

CommandReading readInterpreterLine(const std::string& line, const std::string& folder) {
    CommandReading reading;
    const LineCommands run =
        commandsOfLine(line, [&](const std::string& name) { return readFolderFile(folder, name); });
    if (!run.batchFile.empty() && !run.batchFound) {
        reading.problem = "there is no " + run.batchFile + " in this folder";
    } else if (!run.batchFile.empty() && run.commands.empty()) {
        reading.problem = run.batchFile + " runs nothing";
    } else if (run.commands.empty()) {
        reading.problem = "the command line is empty";
    } else if (run.batchFile.empty() && run.commands.front().kind != LaunchKind::game) {
        reading.problem = run.commands.front().program + ": a native engine runs only doom2.exe and batch files";
    } else {
        // Where DOS would go on to the batch file's next lines, the engine
        // stands in for its first command alone.
        reading.command = run.commands.front();
    }
    return reading;
}
