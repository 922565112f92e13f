// The program's own settings, read alike by kelv, the bridge and
// kelv-engine: the KELV_ environment variables over the user's settings
// file, $XDG_CONFIG_HOME/morvane2/morvane2.conf (~/.config/morvane2/ when
// XDG_CONFIG_HOME is unset). The file holds "key = value" lines, the key
// being the variable's name without KELV_ in lower case ("port" for
// KELV_PORT); blank lines and lines that start with "#" are skipped. An
// empty variable counts as unset.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What is wrong with a value ("is not a port number (1-65535)"), "" when
// it stands.
using SettingCheck = std::string (*)(const std::string& value);

struct SettingKey {
    const char* variable;  // "KELV_PORT"
    SettingCheck check;
};

// Every setting, one row each, checked by the parser its users read it with.
const std::vector<SettingKey>& settingKeys();

// The file's key of a variable: "KELV_LINK_WAIT" is "link_wait".
std::string settingFileKey(const char* variable);

// A host variable's value, null when unset.
using VariableLookup = std::function<const char*(const char* name)>;

struct SettingsReading {
    // The file's settings the environment leaves unset: variable, value.
    std::vector<std::pair<std::string, std::string>> fromFile;
    // One line: the variable, or the file, its line and what is wrong;
    // "" when every setting stands.
    std::string problem;
};

// The file's text (none: there is no file) under the environment; every
// value of both is checked.
SettingsReading readSettings(const std::optional<std::string>& fileText, const std::string& filePath,
                             const VariableLookup& environment);

// Where the settings file is, "" when neither XDG_CONFIG_HOME nor HOME says.
std::string settingsFilePath(const VariableLookup& environment);

// The real programs at their start: reads the user's file and the process's
// environment, and puts the file's settings that the environment leaves
// unset into the environment, so that every reader, and every program
// started from here, sees the one result. Returns the problem line, "" when
// there is none.
std::string loadSettings();
