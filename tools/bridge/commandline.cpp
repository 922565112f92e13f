#include "tools/bridge/commandline.h"

BridgeCall readBridgeCall(const std::vector<std::string>& args) {
    BridgeCall call;
    if (args.empty() || (args[0] != "/C" && args[0] != "/c")) {
        call.status = 2;
        call.message = "usage: bridge /C LINE";
        return call;
    }
    // COMMAND.COM takes the rest of its command line as the line to run, so
    // several arguments are one line with blanks between them.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) call.line += ' ';
        call.line += args[i];
    }
    if (call.line.find_first_of("\r\n") != std::string::npos) {
        call.status = 2;
        call.message = "bridge: the command line holds a line break; DOS runs one line at a time";
        return call;
    }
    call.valid = true;
    return call;
}
