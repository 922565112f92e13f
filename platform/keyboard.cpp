/*
 * Keeps keys and mouse changes in one queue and hands keys out one code at a time. Backends add
 * through inputPush; keyWaiting and keyRead block in displayWaitForInput when nothing is there to
 * read. inputResetState has to run before the first read, because a zeroed InputState looks as if
 * both one-key slots were full.
 */
#include "platform/keyboard.h"

#include <algorithm>

#include "platform/display/pacing.h"
#include "platform/mouse.h"

InputState input;

InputEvent mouseEventAtCell(int column, int row, int buttons) {
    // Column 80 gives 632; column 81 would give 640 and is held to 639.
    return mouseEvent(std::clamp((column - 1) * 8, 0, 639), std::clamp((row - 1) * 8, 0, 199), buttons);
}

void inputResetState() {
    input.queue.clear();
    input.pushedBack = -1;
    input.pendingScan = -1;
}

bool queueInputEvent(std::deque<InputEvent>& queue, const InputEvent& event) {
    if (event.kind == InputEvent::key) {
        int keys = 0;
        for (const InputEvent& queued : queue)
            if (queued.kind == InputEvent::key) ++keys;
        if (keys >= keyBufferSize) return false;
    }
    queue.push_back(event);
    return true;
}

void inputPush(const InputEvent& event) { queueInputEvent(input.queue, event); }

bool keyWaiting() {
    if (input.pushedBack >= 0 || input.pendingScan >= 0) return true;
    if (input.queue.empty()) displayWaitForInput();
    // A mouse change at the front hides the keys behind it until something takes it off the queue.
    return !input.queue.empty() && input.queue.front().kind == InputEvent::key;
}

int keyRead() {
    // The second half goes out before a pushed-back key, so the two reads of an extended key stay
    // together: Up reads as 0, then 72.
    if (input.pendingScan >= 0) {
        int scan = input.pendingScan;
        input.pendingScan = -1;
        return scan;
    }
    if (input.pushedBack >= 0) {
        int code = input.pushedBack;
        input.pushedBack = -1;
        return code;
    }
    for (;;) {
        while (input.queue.empty()) displayWaitForInput();
        InputEvent event = input.queue.front();
        input.queue.pop_front();
        if (event.kind == InputEvent::mouse) {
            mouseApply(event.x, event.y, event.buttons);
            continue;
        }
        if (event.code == 0) {
            input.pendingScan = event.scan & 0xFF;
            return 0;
        }
        return event.code & 0xFF;
    }
}

bool keyPushBack(int code) {
    if (input.pushedBack >= 0) return false;
    input.pushedBack = code & 0xFF;
    return true;
}

int keyUpper(int code) { return (code >= 'a' && code <= 'z') ? code - 'a' + 'A' : code; }
