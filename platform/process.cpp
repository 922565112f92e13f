/*
 * Ends a run in a fixed order: exit hooks, notice to the backend, release of the heap, then a
 * thrown ProgramExit. closeProgram joins that path after the close handler, if the handler
 * returns.
 */
#include "platform/process.h"

#include <vector>

#include "platform/backend.h"
#include "platform/heap.h"

static std::vector<void (*)()> exitHooks;
static void (*closeHandler)() = nullptr;

void processResetState() {
    // Drops the hooks without running them.
    exitHooks.clear();
    closeHandler = nullptr;
}

void setCloseHandler(void (*handler)()) { closeHandler = handler; }

void closeProgram() {
    if (closeHandler) closeHandler();
    exitProgram(0);
}

void addExitHook(void (*hook)()) { exitHooks.push_back(hook); }

void exitProgram(int code) {
    // Taken out first, so that each hook runs once even if one exits again.
    std::vector<void (*)()> hooks;
    hooks.swap(exitHooks);
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    if (backend) backend->programEnding(code);
    heapReleaseAll();
    throw ProgramExit{code};
}
