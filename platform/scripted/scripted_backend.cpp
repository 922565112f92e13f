/*
 * Plays the script to the program, one wait at a time, and records screens and child runs.
 * nextStep is the place in the script and only moves forward. An input step ends a wait, a
 * checkpoint is taken in passing, and a close step or the end of the script leaves by an
 * exception.
 */
#include "platform/scripted/scripted_backend.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/dosfiles.h"
#include "platform/environment.h"
#include "platform/host/spawn.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"

void ScriptedBackend::waitForInput() {
    while (nextStep < steps.size()) {
        ScriptStep& step = steps[nextStep++];
        if (step.kind == ScriptStep::checkpoint) {
            ScreenCheckpoint shot;
            shot.name = step.name;
            std::memcpy(shot.cells, console.cells, sizeof shot.cells);
            checkpoints.push_back(shot);
            continue;
        }
        // Does not return. nextStep is already past this step, so a wait made while closing goes
        // on with the next one.
        if (step.kind == ScriptStep::close) closeProgram();
        InputEvent event = step.event;
        if (event.kind == InputEvent::mouse && event.buttons < 0) {
            // A move keeps whatever buttons the last queued report held.
            int held = mouse.buttons;
            // The last queued report wins over the driver state: with button 1 held and a release
            // still queued, the move carries 0.
            for (const auto& queued : input.queue)
                if (queued.kind == InputEvent::mouse) held = queued.buttons;
            event.buttons = held;
        }
        inputPush(event);
        while (nextStep < steps.size() && steps[nextStep].together) inputPush(steps[nextStep++].event);
        return;
    }
    scriptRanOut = true;
    throw ScriptEnded{};
}

int ScriptedBackend::runChild(const std::vector<std::string>& argv, const std::string& directory) {
    ChildRun run{argv, directory, {}};
    // Read before the child starts, since a real child could change the files; names that do not
    // exist are left out of the record.
    for (const auto& name : snapshotNames) {
        if (!dosExists(name.c_str())) continue;
        std::ifstream in(dosHostPath(name.c_str()), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        run.files[name] = content.str();
    }
    children.push_back(run);
    if (runChildrenForReal) return spawnAndWait(argv, directory, environmentEntries());
    return childStatus;
}

const ScreenCheckpoint* ScriptedBackend::checkpoint(const std::string& name) const {
    // The first of several checkpoints with one name is found. The pointer holds only until
    // another checkpoint is added, which may move the list.
    for (const auto& shot : checkpoints)
        if (shot.name == name) return &shot;
    return nullptr;
}
