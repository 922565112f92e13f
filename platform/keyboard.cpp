#include "platform/keyboard.h"

#include "platform/display/pacing.h"
#include "platform/mouse.h"

InputState input;

void inputResetState() {
    input.queue.clear();
    input.pushedBack = -1;
    input.pendingScan = -1;
}

void inputPush(const InputEvent& event) { input.queue.push_back(event); }

bool keyWaiting() {
    if (input.pushedBack >= 0 || input.pendingScan >= 0) return true;
    if (input.queue.empty()) displayWaitForInput();
    return !input.queue.empty() && input.queue.front().kind == InputEvent::key;
}

int keyRead() {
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
