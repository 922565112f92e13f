/*
 * Checks the settings of the environment and of the settings file against one table of keys, and
 * merges the two with the environment on top. loadSettings finds the path, reads the file and
 * hands its text to readSettings, which runs each key's check. The first problem ends the work
 * with a one-line message. Only after a reading without a problem does loadSettings write to the
 * environment.
 */
#include "platform/host/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/host/regularfile.h"
#include "platform/settingvalues.h"

namespace {

std::string anything(const std::string&) { return ""; }

// A SettingCheck is a plain function pointer and carries no state, so the parser comes in as a
// template argument. The optional is tested for holding a value, not for the value itself, so a
// parsed "off" passes as well as an "on".
template <std::optional<bool> (*parse)(const std::string&)>
std::string aSwitch(const std::string& value) {
    return parse(value) ? "" : "is not on or off (1, on, yes, 0, off, no)";
}

std::string colours(const std::string& value) {
    ColourChoice choice;
    return parseColourChoice(value.c_str(), choice) ? "" : "is not 24bit, 256, 16 or palette";
}

std::string escDelay(const std::string& value) {
    return parseNumberIn(value, 0, 2000) ? "" : "is not a number of milliseconds (0-2000)";
}

std::string display(const std::string& value) {
    static const char* const kinds[] = {"terminal", "window", nullptr};
    return isOneOf(value, kinds) ? "" : "is not terminal or window";
}

std::string port(const std::string& value) { return parsePort(value) ? "" : "is not a port number (1-65535)"; }

std::string link(const std::string& value) {
    return parseHostAndPort(value) ? "" : "is not host:port (a host name or address, a port 1-65535)";
}

std::string router(const std::string& value) { return parseSwitch(value) ? "" : routerSettingProblem; }

std::string linkWait(const std::string& value) {
    return parseNumberIn(value, 0, 3600) ? "" : "is not a number of seconds (0-3600)";
}

// clang-format off
const std::vector<SettingKey> keys = {
    {"KELV_COLOURS",        colours},
    {"KELV_ESC_DELAY",      escDelay},
    {"KELV_MOUSE",          aSwitch<parseSwitch>},
    {"KELV_SPEAKER_WAV",    anything},
    {"KELV_DISPLAY",        display},
    {"KELV_FONT",           anything},
    {"KELV_AUDIO_DEVICE",   anything},
    {"KELV_BRIDGE",         anything},
    {"KELV_DOSBOX",         anything},
    {"KELV_BRIDGE_VERBOSE", aSwitch<parseSwitch>},
    {"KELV_ENGINE",         anything},
    {"KELV_DOSBOX_CONF",    anything},
    {"KELV_PORT",           port},
    {"KELV_LINK",           link},
    {"KELV_LINK_WAIT",      linkWait},
    {"KELV_ROUTER",         router},
};
// clang-format on

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // For "  port \r" first is 2 and the last kept character is at 5, so 5 - 2 + 1 = 4 characters
    // remain. With \r among the blanks, files with CRLF line ends read alike.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A value goes on to DOSBox's setup and to command lines, where a control
// character would change what they say.
bool hasControlCharacter(const std::string& text) {
    // Unsigned, because a plain char may be signed: bytes from 0x80 up, as in UTF-8 paths, would
    // then be negative, fall below 0x20 and be refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// What is wrong with a value, also when the check has nothing against it.
std::string valueProblem(const SettingKey& key, const std::string& value) {
    if (hasControlCharacter(value)) return "holds a control character";
    return key.check(value);
}

const SettingKey* keyOfFile(const std::string& name) {
    for (const SettingKey& key : keys)
        if (settingFileKey(key.variable) == name) return &key;
    return nullptr;
}

// The file's text, bounded; none when there is no file.
constexpr std::size_t largestFile = 64 * 1024;

// No text with problem left untouched means there is no file, which is no error; no text with
// problem set means that something kept the file from being read.
std::optional<std::string> readSettingsFile(const std::string& path, std::string& problem) {
    struct stat info;
    // Other stat failures, such as a folder that may not be searched, go on to readRegularFile, so
    // that they are reported and do not pass as a missing file.
    if (stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    FileBytes file = readRegularFile(path, largestFile);
    if (!file.ok) {
        problem = path + " " + file.problem;
        return std::nullopt;
    }
    return std::move(file.bytes);
}

}  // namespace

const std::vector<SettingKey>& settingKeys() { return keys; }

// The variable must start with KELV_, as its first five characters are skipped without a look.
std::string settingFileKey(const char* variable) {
    std::string key = variable + std::strlen("KELV_");
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

SettingsReading readSettings(const std::optional<std::string>& fileText, const std::string& filePath,
                             const VariableLookup& environment) {
    SettingsReading reading;
    // The environment is checked first, and also when there is no file, so a bad variable is
    // reported ahead of a bad line.
    for (const SettingKey& key : keys) {
        const char* value = environment(key.variable);
        if (!value || !*value) continue;
        std::string problem = valueProblem(key, value);
        if (!problem.empty()) {
            reading.problem = std::string(key.variable) + "=" + value + " " + problem;
            return reading;
        }
    }
    if (!fileText) return reading;

    std::map<std::string, int> lineOf;
    std::istringstream lines(*fileText);
    std::string line;
    int number = 0;
    // number is captured by reference, so the message names the line being read. Clearing fromFile
    // keeps the settings of earlier good lines out of a failed reading.
    auto fail = [&](const std::string& what) {
        reading.problem = filePath + ":" + std::to_string(number) + ": " + what;
        reading.fromFile.clear();
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        // The first = splits the line, so a value may hold more of them: "font = a=b" gives the
        // value "a=b". A # later in the line belongs to the value.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            fail("\"" + text + "\" is not a setting (key = value)");
            return reading;
        }
        const std::string name = trimmed(text.substr(0, equals)), value = trimmed(text.substr(equals + 1));
        const SettingKey* key = keyOfFile(name);
        if (!key) {
            fail("there is no setting \"" + name + "\"");
            return reading;
        }
        if (lineOf.count(name)) {
            fail(name + " is set again (first on line " + std::to_string(lineOf[name]) + ")");
            return reading;
        }
        lineOf[name] = number;
        // An empty variable counts as unset, but an empty value in the file is an error.
        if (value.empty()) {
            fail(name + " has no value");
            return reading;
        }
        const std::string problem = valueProblem(*key, value);
        if (!problem.empty()) {
            fail(name + " = " + value + " " + problem);
            return reading;
        }
        // The value was checked above even when the environment overrides it, so a bad line shows
        // up at once and not only when the variable is unset.
        const char* set = environment(key->variable);
        if (!set || !*set) reading.fromFile.emplace_back(key->variable, value);
    }
    return reading;
}

std::string settingsFilePath(const VariableLookup& environment) {
    const char* config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory
    // rules say.
    if (config && config[0] == '/') return std::string(config) + "/morvane2/morvane2.conf";
    const char* home = environment("HOME");
    if (home && *home) return std::string(home) + "/.config/morvane2/morvane2.conf";
    return "";
}

std::string loadSettings() {
    const VariableLookup host = [](const char* name) -> const char* { return std::getenv(name); };
    const std::string path = settingsFilePath(host);
    std::string problem;
    std::optional<std::string> text;
    if (!path.empty()) text = readSettingsFile(path, problem);
    if (!problem.empty()) return problem;
    SettingsReading reading = readSettings(text, path, host);
    if (!reading.problem.empty()) return reading.problem;
    // Overwriting is on because a variable may be set but empty. readSettings left out the
    // settings that have a value in the environment, so none of those is replaced.
    for (const auto& [variable, value] : reading.fromFile) setenv(variable.c_str(), value.c_str(), 1);
    return "";
}
