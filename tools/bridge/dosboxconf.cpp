#include "tools/bridge/dosboxconf.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// DOSBox 0.74 trims these, and only these, from both ends of a line.
const char* const dosboxBlanks = " \r\t\f\n";

std::string trimmed(const std::string& line) {
    const std::size_t start = line.find_first_not_of(dosboxBlanks);
    if (start == std::string::npos) return line;
    const std::size_t end = line.find_last_not_of(dosboxBlanks);
    return line.substr(start, end - start + 1);
}

// DOSBox 0.74's sections. A header naming another changes nothing: the
// lines after it stay in the section before.
bool isDosboxSection(const std::string& name) {
    for (const char* section : {"sdl", "dosbox", "render", "cpu", "mixer", "midi", "sblaster", "gus", "speaker",
                                "joystick", "serial", "dos", "ipx", "autoexec"})
        if (name == section) return true;
    return false;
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
    // Each line is read as DOSBox reads it: trimmed, a header only when it
    // starts with "[" and has a "]", naming a section DOSBox knows in any
    // case. Every other line is kept as it stands, so it means in the copy
    // what it meant in the file.
    std::string kept;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        const std::string content = trimmed(line.back() == '\n' ? line.substr(0, line.size() - 1) : line);
        if (!content.empty() && content[0] == '[') {
            const std::size_t close = content.find(']');
            const std::string name = close == std::string::npos ? "" : lowerCase(content.substr(1, close - 1));
            if (isDosboxSection(name)) section = name;
        }
        if (section != "autoexec") kept += line;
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
