// The real program on a pseudo-terminal of 80x25 in a game folder of its
// own, everything it writes read back. The test plays the terminal: what
// `answer` returns for the output so far is written back, as a terminal
// answers its queries.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;
    std::string dir;
    std::string output;  // everything written so far
    std::function<std::string(const std::string& output)> answer;

    // Starts kelv with TERM=xterm-256color, no COLORTERM nor KELV_COLOURS,
    // then these variables set.
    explicit PtyProgram(const std::vector<std::pair<std::string, std::string>>& environment = {},
                        std::function<std::string(const std::string&)> answerer = nullptr);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Reads until the output holds `text` (from `from` on); false when the
    // output ended or a minute passed first.
    bool readUntil(const std::string& text, size_t from = 0);
    // Reads until the program has closed the terminal.
    bool readToTheEnd();
    bool readSome(double end);
    // Types on the terminal.
    bool type(const std::string& keys);
    // The program's exit status, once it ended.
    int waitForExit();
};
