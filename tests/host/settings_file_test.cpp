// The settings file under the environment: which lines stand, what is said
// about those that do not, and that the environment wins. The port and link
// settings are only read here: nothing opens a socket, so these tests need
// no network namespace.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/config.h"
#include "tests/fuzz/fuzz_seed.h"
#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"

namespace {

using Variables = std::map<std::string, std::string>;
using FromFile = std::vector<std::pair<std::string, std::string>>;

VariableLookup lookupIn(const Variables& variables) {
    return [&variables](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    };
}

struct FileCase {
    const char* name;
    std::optional<std::string> file;  // none: there is no file
    Variables environment;
    FromFile fromFile;    // what the file adds to the environment
    const char* problem;  // the line said, "" for none
};

// clang-format off
const FileCase fileCases[] = {
    {"NoFile", std::nullopt, {}, {}, ""},
    {"EveryKindOfLine",
     "# Morvane II\n\n   \nengine = crispy-doom\n  port=2400  \r\nlink_wait =0\n\t# indented comment\n"
     "dosbox_conf = /home/me/my dosbox.conf\n",
     {},
     {{"KELV_ENGINE", "crispy-doom"}, {"KELV_PORT", "2400"}, {"KELV_LINK_WAIT", "0"},
      {"KELV_DOSBOX_CONF", "/home/me/my dosbox.conf"}},
     ""},
    {"TheEnvironmentWins", "port = 2400\nengine = crispy-doom\n", {{"KELV_PORT", "2500"}},
     {{"KELV_ENGINE", "crispy-doom"}}, ""},
    // An empty variable is unset, so the file's value holds.
    {"AnEmptyVariableLeavesTheFile", "port = 2400\n", {{"KELV_PORT", ""}}, {{"KELV_PORT", "2400"}}, ""},
    {"UnknownKey", "port = 2400\nprot = 2400\n", {}, {},
     "/c/morvane2.conf:2: there is no setting \"prot\""},
    // The key is the variable's name without KELV_, in lower case.
    {"VariableNameAsKey", "KELV_PORT = 2400\n", {}, {}, "/c/morvane2.conf:1: there is no setting \"KELV_PORT\""},
    {"BadPort", "\n\nport = 65536\n", {}, {}, "/c/morvane2.conf:3: port = 65536 is not a port number (1-65535)"},
    // One rule for a port, whichever program reads it.
    {"PortWithLeadingZeros", "port = 002342\n", {}, {},
     "/c/morvane2.conf:1: port = 002342 is not a port number (1-65535)"},
    {"MissingEquals", "engine chocolate-doom\n", {}, {},
     "/c/morvane2.conf:1: \"engine chocolate-doom\" is not a setting (key = value)"},
    {"NoValue", "font =\n", {}, {}, "/c/morvane2.conf:1: font has no value"},
    {"SetTwice", "port = 2400\n# again\nport = 2500\n", {}, {},
     "/c/morvane2.conf:3: port is set again (first on line 1)"},
    {"BadLink", "link = 10.0.0.1\n", {}, {},
     "/c/morvane2.conf:1: link = 10.0.0.1 is not host:port (a host name or address, a port 1-65535)"},
    {"BadDisplay", "display = fullscreen\n", {}, {},
     "/c/morvane2.conf:1: display = fullscreen is not terminal or window"},
    {"BadSwitch", "mouse = maybe\n", {}, {},
     "/c/morvane2.conf:1: mouse = maybe is not on or off (1, on, yes, 0, off, no)"},
    {"RouterOff", "router = off\n", {}, {{"KELV_ROUTER", "off"}}, ""},
    {"BadRouter", "router = maybe\n", {}, {},
     "/c/morvane2.conf:1: router = maybe is neither yes nor no (whether to ask the router to open the port)"},
    {"ControlCharacterInAValue", std::string("audio_device = hw:0\x1b[2J\n"), {}, {},
     "/c/morvane2.conf:1: audio_device = hw:0\x1b[2J holds a control character"},
    // A file that is wrong is wrong whatever the environment says over it.
    {"BadLineUnderTheEnvironment", "port = none\n", {{"KELV_PORT", "2400"}}, {},
     "/c/morvane2.conf:1: port = none is not a port number (1-65535)"},
    // The environment's values are checked by the same parsers.
    {"BadVariable", std::nullopt, {{"KELV_LINK_WAIT", "3601"}}, {},
     "KELV_LINK_WAIT=3601 is not a number of seconds (0-3600)"},
    {"BadColoursVariable", "colours = 256\n", {{"KELV_COLOURS", "true"}}, {},
     "KELV_COLOURS=true is not 24bit, 256, 16 or palette"},
};
// clang-format on

class SettingsFile : public testing::TestWithParam<FileCase> {};

TEST_P(SettingsFile, ReadsUnderTheEnvironment) {
    const FileCase& c = GetParam();
    if (c.file) saveFuzzSeed("fuzz_settings", c.name, *c.file);
    const SettingsReading reading = readSettings(c.file, "/c/morvane2.conf", lookupIn(c.environment));
    EXPECT_EQ(reading.problem, c.problem);
    EXPECT_EQ(reading.fromFile, c.fromFile);
}

INSTANTIATE_TEST_SUITE_P(Lines, SettingsFile, testing::ValuesIn(fileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(SettingsFile, EveryVariableHasItsKey) {
    for (const SettingKey& key : settingKeys()) {
        const std::string variable = key.variable;
        ASSERT_EQ(variable.rfind("KELV_", 0), 0u) << variable;
        Variables none;
        const SettingsReading reading = readSettings(settingFileKey(key.variable) + " = x\n", "/c/f", lookupIn(none));
        // Every key is known to the file; "x" is a bad value for some.
        EXPECT_EQ(reading.problem.find("there is no setting"), std::string::npos) << reading.problem;
    }
    EXPECT_EQ(settingFileKey("KELV_LINK_WAIT"), "link_wait");
}

struct PathCase {
    const char* name;
    Variables environment;
    const char* path;
};

// clang-format off
const PathCase pathCases[] = {
    {"ConfigHome", {{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/me"}}, "/x/conf/morvane2/morvane2.conf"},
    {"HomeWhenUnset", {{"HOME", "/home/me"}}, "/home/me/.config/morvane2/morvane2.conf"},
    // A relative XDG_CONFIG_HOME is not to be used.
    {"RelativeConfigHomeIgnored", {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/me"}},
     "/home/me/.config/morvane2/morvane2.conf"},
    {"Neither", {}, ""},
};
// clang-format on

class SettingsFilePath : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsFilePath, FollowsTheBaseDirectories) {
    EXPECT_EQ(settingsFilePath(lookupIn(GetParam().environment)), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Where, SettingsFilePath, testing::ValuesIn(pathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// The real reading: the file joins the process's environment under what
// is set, and a file that cannot be one is named.
class LoadedSettings : public testing::Test {
protected:
    TempDir dir;
    std::string file;
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
        std::filesystem::create_directories(dir.path / "morvane2");
        file = (dir.path / "morvane2/morvane2.conf").string();
        for (const SettingKey& key : settingKeys()) unsetenv(key.variable);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        for (const SettingKey& key : settingKeys()) unsetenv(key.variable);
    }
};

TEST_F(LoadedSettings, FileJoinsTheEnvironment) {
    writeFile(file, "port = 2400\nengine = crispy-doom\n");
    setenv("KELV_ENGINE", "dosbox", 1);
    EXPECT_EQ(loadSettings(), "");
    EXPECT_STREQ(std::getenv("KELV_PORT"), "2400");
    EXPECT_STREQ(std::getenv("KELV_ENGINE"), "dosbox");
}

TEST_F(LoadedSettings, NoFileIsNoSettings) {
    EXPECT_EQ(loadSettings(), "");
    EXPECT_EQ(std::getenv("KELV_PORT"), nullptr);
}

TEST_F(LoadedSettings, FilesThatCannotBeRead) {
    std::filesystem::create_directories(file);
    EXPECT_EQ(loadSettings(), file + " is a directory");
    std::filesystem::remove(file);
    // A FIFO must not hold up the start.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(loadSettings(), file + " is a FIFO, not a regular file");
    std::filesystem::remove(file);
    writeFile(file, std::string(70000, '#'));
    EXPECT_EQ(loadSettings(), file + " is larger than 65536 bytes");
    EXPECT_EQ(std::getenv("KELV_PORT"), nullptr);
}

}  // namespace
