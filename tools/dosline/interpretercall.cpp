#include "tools/dosline/interpretercall.h"

#include "tools/dosline/doswords.h"
#include "tools/toolkit/exitcodes.h"

InterpreterCall readInterpreterCall(const std::vector<std::string>& args, const std::string& program) {
    InterpreterCall call;
    if (args.empty() || (args[0] != "/C" && args[0] != "/c")) {
        call.status = exitUsage;
        call.message = "usage: " + program + " /C LINE";
        return call;
    }
    // COMMAND.COM takes the rest of its command line as the line to run, so
    // several arguments are one line with blanks between them.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) call.line += ' ';
        call.line += args[i];
    }
    if (call.line.find_first_of("\r\n") != std::string::npos) {
        call.status = exitUsage;
        call.message = program + ": the command line holds a line break; DOS runs one line at a time";
        return call;
    }
    call.valid = true;
    return call;
}

bool runsNothing(const std::string& line) { return dosWords(line).empty(); }
