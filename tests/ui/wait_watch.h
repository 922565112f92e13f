// A scripted backend that also notes, each time the program waits for
// input, the state that the screen's cells do not show: the text cursor's
// shape and the mouse pointer's hide counter.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/scripted/scripted_backend.h"

struct WaitWatch : ScriptedBackend {
    std::vector<CursorShape> shapes;
    std::vector<int> hideCounters;

    // Takes over from the test machine's backend for the rest of the test.
    explicit WaitWatch(const std::string& text) {
        ScriptParse parsed = parseScript(text);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "bad test script: %s\n", parsed.error.c_str());
            std::abort();
        }
        steps = parsed.steps;
        backend = this;
    }

    void waitForInput() override {
        shapes.push_back(console.cursorShape);
        hideCounters.push_back(mouse.hideCounter);
        ScriptedBackend::waitForInput();
    }
};
