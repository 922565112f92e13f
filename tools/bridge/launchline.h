// What a DOS command line runs: the game, or the two-player driver program
// with its response file, directly or from the batch file the line names.
#pragma once
#include <string>
#include <vector>

// The words of a DOS line, split at blanks and tabs.
std::vector<std::string> dosWords(const std::string& line);

struct DriverRun {
    bool found = false;
    std::string program;       // as written: SERSETUP.EXE, IPXSETUP.EXE, ...
    std::string responseFile;  // as written after "@": kelv.drf
    std::string batchFile;     // the batch file that runs it, "" when the line itself does
};

// Finds the driver's run in a line, or in the lines of the batch file the
// line calls, read through readFile (a DOS name in, its text out, "" when
// there is none). The game itself (DOOM2) is never the driver.
template <typename ReadFile>
DriverRun findDriverRun(const std::string& line, ReadFile&& readFile);

// One line of a batch file or a command line, looked at on its own.
DriverRun driverRunIn(const std::string& line);
// The lines of a batch file's text (CR LF or LF).
std::vector<std::string> batchLines(const std::string& text);
bool isBatchFileName(const std::string& word);
// The driver that sets up an IPX network instead of a serial link.
bool isIpxDriver(const std::string& program);

template <typename ReadFile>
DriverRun findDriverRun(const std::string& line, ReadFile&& readFile) {
    DriverRun run = driverRunIn(line);
    if (run.found) return run;
    std::vector<std::string> words = dosWords(line);
    if (!words.empty() && (words[0] == "call" || words[0] == "CALL" || words[0] == "Call")) words.erase(words.begin());
    if (words.empty() || !isBatchFileName(words[0])) return run;
    for (const std::string& batchLine : batchLines(readFile(words[0]))) {
        run = driverRunIn(batchLine);
        if (run.found) {
            run.batchFile = words[0];
            return run;
        }
    }
    return DriverRun{};
}
