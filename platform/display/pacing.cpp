/*
 * Decides when the backend's present is called, by comparing the version counts and pointer cell
 * of the last frame with the current ones. Both kinds of waiting go through displayShow, which
 * does nothing when they agree. Waiting for input shows changes at once, while a pause holds them
 * back to one frame per frameMs.
 */
#include "platform/display/pacing.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dac.h"
#include "platform/display/frame.h"
#include "platform/keyboard.h"

DisplayState display;

namespace {

void pointerNow(int& column, int& row) {
    if (!pointerCell(column, row)) column = row = 0;
}

bool frameDue(int64_t now) { return !display.anyShown || now - display.lastShownMs >= frameMs; }

}  // namespace

void displayResetState() {
    display = DisplayState{};
    display.repaint = true;
}

bool displayBehind() {
    int column, row;
    pointerNow(column, row);
    return display.repaint || console.version != display.consoleVersionShown ||
           dac.version != display.dacVersionShown || column != display.pointerColumnShown ||
           row != display.pointerRowShown;
}

void displayShow() {
    if (!displayBehind()) return;
    bool whole = display.repaint;
    display.repaint = false;
    // Taken before the backend runs, so that what it changes itself (it
    // may draw, or ask for a repaint) is seen the next time.
    display.consoleVersionShown = console.version;
    display.dacVersionShown = dac.version;
    pointerNow(display.pointerColumnShown, display.pointerRowShown);
    backend->present(whole);
    display.anyShown = true;
    display.lastShownMs = backend->nowMs();
}

void displayRepaint() { display.repaint = true; }

void displayWaitForInput() {
    // Input already in the queue does not end the wait; only a change in the queue's length does.
    size_t queued = input.queue.size();
    displayShow();
    do {
        backend->waitForInput();
        displayShow();
    } while (input.queue.size() == queued);
}

void displayPause(int milliseconds) { displayPauseUntil(backend->nowMs() + std::max(milliseconds, 0)); }

void displayPauseUntil(int64_t deadline) {
    for (;;) {
        int64_t now = backend->nowMs();
        if (displayBehind() && frameDue(now)) displayShow();
        // Tested after the show, so even a pause of 0 can put out a frame that is due.
        if (now >= deadline) return;
        int64_t wake = deadline;
        // With a change still waiting, wakes when the next frame is due: last shown at 1000 with a
        // deadline of 1100 gives 1016.
        if (displayBehind()) wake = std::min(wake, display.lastShownMs + frameMs);
        backend->waitUntil(wake);
    }
}
