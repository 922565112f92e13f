// Scratch files and environment settings for the audio tests.
#pragma once
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

// A new empty directory under the test's temporary directory.
inline std::string scratchDirectory() {
    std::string pattern = ::testing::TempDir() + "kelv_audio_XXXXXX";
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

// Sets (or with nullptr unsets) an environment variable for one test.
struct EnvironmentSetting {
    std::string name;
    bool wasSet;
    std::string previous;

    EnvironmentSetting(const char* variable, const char* value) : name(variable) {
        const char* old = std::getenv(variable);
        wasSet = old != nullptr;
        if (wasSet) previous = old;
        if (value != nullptr) {
            setenv(variable, value, 1);
        } else {
            unsetenv(variable);
        }
    }
    ~EnvironmentSetting() {
        if (wasSet) {
            setenv(name.c_str(), previous.c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;
};
