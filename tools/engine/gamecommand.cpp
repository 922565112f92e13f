#include "tools/engine/gamecommand.h"

#include <fstream>
#include <sstream>

#include "tools/engine/dosnames.h"

std::vector<std::string> dosTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (char c : text) {
        if (c == 26) break;
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        line += c;
        open = true;
    }
    if (open) lines.push_back(line);
    return lines;
}

static std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) result.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) result.push_back(word);
    return result;
}

static bool isGameProgram(const std::string& name) {
    return sameNameIgnoringCase(name, "doom2") || sameNameIgnoringCase(name, "doom2.exe");
}

static bool isBatchName(const std::string& name) {
    return name.size() > 4 && sameNameIgnoringCase(name.substr(name.size() - 4), ".bat");
}

CommandReading parseGameCommand(const std::string& line) {
    CommandReading reading;
    std::vector<std::string> all = words(line);
    if (all.empty()) {
        reading.problem = "the command line is empty";
        return reading;
    }
    GameCommand& command = reading.command;
    command.kind = isGameProgram(all[0]) ? LaunchKind::game : LaunchKind::driver;
    for (size_t i = 1; i < all.size(); ++i) {
        const std::string& word = all[i];
        if (word.size() > 1 && word[0] == '@' && command.responseFile.empty()) {
            command.responseFile = word.substr(1);
        } else if (word == "<" && i + 1 < all.size() && sameNameIgnoringCase(all[i + 1], "NUL")) {
            command.inputFromNul = true;
            ++i;
        } else if (sameNameIgnoringCase(word, "<NUL")) {
            command.inputFromNul = true;
        } else {
            command.arguments.push_back(word);
        }
    }
    return reading;
}

std::string batchCommand(const std::string& batchText) {
    for (const std::string& line : dosTextLines(batchText)) {
        std::vector<std::string> all = words(line);
        if (all.empty()) continue;
        std::string first = all[0][0] == '@' ? all[0].substr(1) : all[0];
        if (sameNameIgnoringCase(first, "echo") || sameNameIgnoringCase(first, "rem")) continue;
        return line;
    }
    return "";
}

CommandReading readInterpreterLine(const std::string& line, const std::string& folder) {
    std::vector<std::string> all = words(line);
    CommandReading reading;
    if (all.empty()) {
        reading.problem = "the command line is empty";
        return reading;
    }
    if (isBatchName(all[0])) {
        std::string name = folderFileNamed(folder, all[0]);
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (name.empty() || !in) {
            reading.problem = "there is no " + all[0] + " in this folder";
            return reading;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string command = batchCommand(text.str());
        if (command.empty()) {
            reading.problem = all[0] + " runs nothing";
            return reading;
        }
        return parseGameCommand(command);
    }
    if (isGameProgram(all[0])) return parseGameCommand(line);
    reading.problem = all[0] + ": a native engine runs only doom2.exe and batch files";
    return reading;
}
