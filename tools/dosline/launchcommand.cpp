/*
 * Breaks a DOS command line into program, response file, input redirection and other arguments.
 * commandsOfLine does this for the line itself or, when its program is a batch file, for the lines
 * of that file, which it gets through the caller's readFile.
 */
#include "tools/dosline/launchcommand.h"

#include "tools/dosline/doswords.h"

// A program's name without its folder and extension.
static std::string programStem(const std::string& program) {
    // C:\GAMES\DOOM2.EXE gives DOOM2. A name without a folder or a dot is kept whole.
    const std::size_t slash = program.find_last_of("\\:/");
    const std::string name = program.substr(slash == std::string::npos ? 0 : slash + 1);
    return name.substr(0, name.find('.'));
}

LaunchCommand readLaunchCommand(const std::string& line) {
    LaunchCommand command;
    std::vector<std::string> words = dosWords(line);
    if (!words.empty() && words[0][0] == '@') words[0].erase(0, 1);
    std::size_t first = 0;
    if (words.size() > 1 && sameNameIgnoringCase(words[0], "call")) first = 1;
    // A blank line returns here with kind still at its default, game, so program has to be checked
    // before kind.
    if (first >= words.size()) return command;
    command.program = words[first];
    command.kind = sameNameIgnoringCase(programStem(command.program), "DOOM2") ? LaunchKind::game : LaunchKind::driver;
    for (std::size_t i = first + 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only the first such word is the response file; a later one, or a lone "@", becomes an
        // argument. "@CALL DOOM2 @A.RSP < NUL" gives DOOM2, A.RSP and inputFromNul.
        if (word.size() > 1 && word[0] == '@' && command.responseFile.empty()) {
            command.responseFile = word.substr(1);
        } else if (word == "<" && i + 1 < words.size() && sameNameIgnoringCase(words[i + 1], "NUL")) {
            command.inputFromNul = true;
            ++i;
        } else if (sameNameIgnoringCase(word, "<NUL")) {
            command.inputFromNul = true;
        } else {
            command.arguments.push_back(word);
        }
    }
    return command;
}

bool isBatchFileName(const std::string& word) {
    // The length test comes first because size - 4 would wrap on a shorter word and make substr
    // throw.
    return word.size() > 4 && sameNameIgnoringCase(word.substr(word.size() - 4), ".BAT");
}

bool isIpxDriver(const std::string& program) { return sameNameIgnoringCase(programStem(program), "IPXSETUP"); }

// ECHO and REM only write or note something: they start no program.
static bool startsProgram(const LaunchCommand& command) {
    return !command.program.empty() && !sameNameIgnoringCase(command.program, "echo") &&
           !sameNameIgnoringCase(command.program, "rem");
}

LineCommands commandsOfLine(const std::string& line, const ReadDosFile& readFile) {
    LineCommands run;
    LaunchCommand command = readLaunchCommand(line);
    if (!isBatchFileName(command.program)) {
        if (!command.program.empty()) run.commands.push_back(command);
        return run;
    }
    run.batchFile = command.program;
    const std::optional<std::string> text = readFile(run.batchFile);
    // Tells a missing batch file from one that starts nothing, as both leave commands empty.
    run.batchFound = text.has_value();
    if (!text) return run;
    for (const std::string& batchLine : dosTextLines(*text)) {
        // Batch files are followed one level deep: one named in here is kept as a command and not
        // opened.
        LaunchCommand inBatch = readLaunchCommand(batchLine);
        if (startsProgram(inBatch)) run.commands.push_back(inBatch);
    }
    return run;
}
