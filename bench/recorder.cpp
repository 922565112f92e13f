// The recording backend.
#include "recorder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/boot.h"
#include "platform/backend.h"
#include "platform/display/frame.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/scripted/script.h"
#include "platform/stdout.h"

namespace {

// Sees what the terminal backend would be given, on a virtual clock: the
// display layer decides when a frame is taken, as it does for the terminal.
struct RecordingBackend final : Backend {
    ColourDepth depth;
    std::vector<ScriptStep> steps;
    // Index of the first step not yet consumed; waitForInput moves it forward.
    size_t next = 0;
    // The caller's vector, not owned. It must hold a phase before the first present, which uses
    // back().
    std::vector<RecordedPhase>* phases;
    int64_t clock = 0;
    bool startUpTextSeen = false;
    bool failed = false;

    // A name equal to the current phase's opens nothing, so its frames go on being added there.
    void phase(const std::string& name) {
        if (phases->empty() || phases->back().name != name) phases->push_back({name, {}, {}, {}});
    }

    void present(bool) override {
        // The start-up text has to be seen first: stdout is also empty before it is written, and
        // only its clearing afterwards ends the fade.
        if (!stdoutSinceClear().empty()) startUpTextSeen = true;
        if (phases->back().name == "fade" && startUpTextSeen && stdoutSinceClear().empty()) phase("first menu paint");
        ScreenFrame shot;
        takeScreenFrame(shot);
        phases->back().frames.emplace_back();
        buildFrame(shot, depth, phases->back().frames.back());
        // Starts as a copy of the built frame; only the two colours of each cell are replaced
        // below.
        Frame plain = phases->back().frames.back();
        uint32_t colours[16];
        textColours(shot, depth, colours);
        for (int r = 0; r < screenRows; r++)
            for (int c = 0; c < screenColumns; c++) {
                uint8_t attribute = shot.cells[r][c][1];
                // The low four bits pick the foreground and bits 4 to 6 the background: 0x1F gives
                // colours 15 and 1, and so does 0x9F, since bit 7 is masked off.
                plain.cells[r][c].foreground = colours[attribute & 0x0F];
                plain.cells[r][c].background = colours[(attribute >> 4) & 0x07];
            }
        phases->back().plainFrames.push_back(plain);
        // The three vectors grow together, so one index names the same moment in each.
        phases->back().shots.push_back(shot);
    }

    void waitForInput() override {
        while (next < steps.size() && steps[next].kind == ScriptStep::checkpoint) phase(steps[next++].name);
        // Checkpoints are consumed before the input, so the frames a key causes fall under the
        // name just set. Control must not pass this block, as steps[next] would be out of range.
        if (next >= steps.size()) {
            std::fprintf(stderr, "bench: the script ran out while the program waited for input\n");
            failed = true;
            // End the run as the program's own exit does.
            exitProgram(3);
        }
        // Steps marked together are pushed in the same wait, so the program finds them all queued
        // when it resumes.
        inputPush(steps[next++].event);
        while (next < steps.size() && steps[next].together) inputPush(steps[next++].event);
    }
    // Jumps instead of sleeping and never runs backwards: at 300, a wait until 500 sets 500, while
    // one until 200 leaves 300.
    void waitUntil(int64_t untilMs) override { clock = untilMs > clock ? untilMs : clock; }
    int64_t nowMs() override { return clock; }
    long secondsOfDay() override { return 12 * 3600; }
    void stdoutWritten(const char*, int) override {}
    bool stdoutIsConsole() override { return true; }
    void speakerChanged(int) override {}
    int runChild(const std::vector<std::string>&, const std::string&) override { return 0; }
    void programEnding(int) override {}
};

}  // namespace

bool recordRun(const std::string& script, ColourDepth depth, std::vector<RecordedPhase>& phases) {
    ScriptParse parsed = parseScript(script);
    // A script that does not parse returns before a folder is made or phases is touched.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "bench: %s\n", parsed.error.c_str());
        return false;
    }
    char pattern[] = "/tmp/kelv-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(dir + "/" + name) << "x";

    RecordingBackend recorder;
    recorder.depth = depth;
    recorder.steps = parsed.steps;
    recorder.phases = &phases;
    phases.clear();
    // Opened before the boot, because present reads the last phase's name at the first frame.
    recorder.phase("fade");
    bootProgram(recorder, {dir, false, {}});
    std::system(("rm -rf '" + dir + "'").c_str());
    // Becomes false here only when the script ran out while the program still wanted input.
    return !recorder.failed;
}

// Has to lead the program all the way to its exit, as a wait beyond the last key fails the run.
const char* const userRunScript =
    "checkpoint toggle-a-field\n"
    "key T\n"
    "checkpoint open-the-level-list\n"
    "key W\n"
    "checkpoint move-a-list-highlight\n"
    "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN UP UP\n"
    "checkpoint close-the-list\n"
    "key ESC\n"
    "checkpoint quit\n"
    "key ESC ENTER\n";
