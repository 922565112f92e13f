// The scripted backend: input from a script, a virtual clock, and a record
// of everything the program did to the machine, for tests.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/scripted/script.h"
#include "platform/speaker.h"

// Thrown when the program waits for input after the script has run out, so
// a test can never hang.
struct ScriptEnded {};

struct SpeakerChange {
    int64_t atMs;
    int hertz;      // as the PIT sounds it; 0 silence
    int requested;  // as the program asked for it
};

struct ChildRun {
    std::vector<std::string> argv;
    std::string directory;
    // The named files as they stood when the child was started.
    std::map<std::string, std::string> files;
};

struct ScreenCheckpoint {
    std::string name;
    uint8_t cells[screenRows][screenColumns][2];
};

struct ScriptedBackend : Backend {
    std::vector<ScriptStep> steps;
    size_t nextStep = 0;
    int64_t clock = 0;
    long startSecondsOfDay = 12 * 3600;
    bool consoleStdout = true;
    bool runChildrenForReal = false;
    int childStatus = 0;  // reported when not run for real
    std::vector<std::string> snapshotNames = {"~kelv~.bat", "kelv.drf"};

    std::string stdoutText;
    std::vector<SpeakerChange> speakerChanges;
    std::vector<ChildRun> children;
    std::vector<ScreenCheckpoint> checkpoints;
    bool ended = false;
    int exitCode = -1;
    bool scriptRanOut = false;

    // Nothing is shown: checkpoints copy the console itself.
    void present(bool) override {}
    void waitForInput() override;
    // Time passes at once.
    void waitUntil(int64_t untilMs) override { clock = untilMs > clock ? untilMs : clock; }
    int64_t nowMs() override { return clock; }
    long secondsOfDay() override { return startSecondsOfDay + static_cast<long>(clock / 1000); }
    void stdoutWritten(const char* text, int length) override { stdoutText.append(text, length); }
    bool stdoutIsConsole() override { return consoleStdout; }
    void speakerChanged(int hertz) override { speakerChanges.push_back({clock, hertz, speaker.requestedHertz}); }
    int runChild(const std::vector<std::string>& argv, const std::string& directory) override;
    void programEnding(int code) override {
        ended = true;
        exitCode = code;
    }

    const ScreenCheckpoint* checkpoint(const std::string& name) const;
};

// The screen as text, one line a row, code page 437 shown as UTF-8.
std::string screenText(const uint8_t cells[screenRows][screenColumns][2]);
std::string screenRowText(const uint8_t cells[screenRows][screenColumns][2], int row);
// The UTF-8 form of one code page 437 character.
std::string cp437ToUtf8(uint8_t c);
