#include "tools/bridge/dosboxconf.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    const std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(start, end - start + 1);
}

// AUTOEXEC.BAT is a batch file: a single % would start a variable there, so
// each one is doubled to reach the command line as it stands.
std::string batchEscaped(const std::string& line) {
    std::string escaped;
    for (char c : line) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    return escaped;
}

}  // namespace

std::string bridgeDefaults() {
    return "[sdl]\n"
           "fullscreen=false\n"
           "waitonerror=false\n"
           "\n"
           "[cpu]\n"
           "cycles=max\n";
}

std::string withoutAutoexec(const std::string& text) {
    std::string kept;
    bool inAutoexec = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // DOSBox takes any line that begins with "[" as a section's start,
        // inside [autoexec] too.
        const std::string content = trimmed(line);
        if (!content.empty() && content[0] == '[') {
            const std::size_t close = content.find(']');
            inAutoexec = lowerCase(trimmed(content.substr(1, close == std::string::npos ? std::string::npos : close - 1))) ==
                         "autoexec";
        }
        if (!inAutoexec) kept += line;
        start = end;
    }
    return kept;
}

std::string launchConf(const LaunchSetup& setup) {
    std::string conf;
    if (!setup.serialLine.empty()) conf += "[serial]\n" + setup.serialLine + "\n\n";
    if (!setup.ipxCommand.empty()) conf += "[ipx]\nipx=true\n\n";
    // Every line of the session starts with "@": DOSBox then does not echo
    // it, and its setup reader never mistakes it for a comment or a section
    // name. CALL comes back to the session after a batch file (a plain
    // batch file name would end it there and leave DOSBox open) and runs any
    // other program as usual, so EXIT is always reached.
    conf += "[autoexec]\n";
    conf += "@mount c \"" + setup.driveC + "\"\n";
    if (!setup.driveD.empty()) conf += "@mount d \"" + setup.driveD + "\"\n";
    if (!setup.ipxCommand.empty()) conf += "@" + setup.ipxCommand + "\n";
    conf += "@c:\n";
    conf += "@call " + batchEscaped(setup.line) + "\n";
    conf += "@exit\n";
    return conf;
}
