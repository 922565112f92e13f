// The command interpreters' calling convention: "PROGRAM /C LINE", as
// COMMAND.COM takes it.
#pragma once
#include <string>
#include <vector>

struct InterpreterCall {
    bool valid = false;
    int status = 0;       // the exit code when not valid
    std::string message;  // the one line that says why, when not valid
    std::string line;     // the DOS command line
};

// The arguments after the program's name; program names the interpreter
// in its messages.
InterpreterCall readInterpreterCall(const std::vector<std::string>& args, const std::string& program);

// A line of no words runs nothing, as with COMMAND /C.
bool runsNothing(const std::string& line);
