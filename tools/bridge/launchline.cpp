#include "tools/bridge/launchline.h"

namespace {

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A program's name without its folder and extension, in upper case.
std::string programStem(const std::string& program) {
    std::string name = program.substr(program.find_last_of("\\:/") == std::string::npos ? 0
                                                                                     : program.find_last_of("\\:/") + 1);
    return upperCase(name.substr(0, name.find('.')));
}

}  // namespace

std::vector<std::string> dosWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

DriverRun driverRunIn(const std::string& line) {
    DriverRun run;
    std::vector<std::string> words = dosWords(line);
    // "@" before a batch line only keeps it from being echoed.
    if (!words.empty() && words[0][0] == '@') words[0].erase(0, 1);
    if (words.empty() || words[0].empty() || programStem(words[0]) == "DOOM2") return run;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].size() > 1 && words[i][0] == '@') {
            run.found = true;
            run.program = words[0];
            run.responseFile = words[i].substr(1);
            return run;
        }
    }
    return run;
}

std::vector<std::string> batchLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool isBatchFileName(const std::string& word) {
    return word.size() > 4 && upperCase(word.substr(word.size() - 4)) == ".BAT";
}

bool isIpxDriver(const std::string& program) { return programStem(program) == "IPXSETUP"; }
