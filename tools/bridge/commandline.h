// The bridge's calling convention: "bridge /C LINE", as COMMAND.COM takes it.
#pragma once
#include <string>
#include <vector>

struct BridgeCall {
    bool valid = false;
    int status = 0;       // the exit code when not valid
    std::string message;  // the one line that says why, when not valid
    std::string line;     // the DOS command line, "" to run nothing
};

// The arguments after the program's name.
BridgeCall readBridgeCall(const std::vector<std::string>& args);
