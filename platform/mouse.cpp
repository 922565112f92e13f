#include "platform/mouse.h"

#include <algorithm>

#include "platform/display/pacing.h"
#include "platform/keyboard.h"

MouseState mouse;

void mouseResetState() {
    mouse.x = 0;
    mouse.y = 0;
    mouse.buttons = 0;
    mouse.hideCounter = -1;
    mouse.present = true;
}

void mouseApply(int x, int y, int buttons) {
    mouse.x = std::clamp(x, 0, 639);
    mouse.y = std::clamp(y, 0, 199);
    mouse.buttons = buttons & 7;
}

// Takes the queued mouse changes up to and including the first one that
// changes the buttons; keys stay queued in their order. A key that came
// after a change taken here ends the read, so a click made after that key
// is seen only once the key has been read. Keys ahead of every mouse change
// are passed over: a loop that waits for a button to be released reads no
// keys. False when no mouse change was queued at all.
static bool takeMouseChanges() {
    bool found = false;
    for (auto it = input.queue.begin(); it != input.queue.end();) {
        if (it->kind != InputEvent::mouse) {
            if (found) break;
            ++it;
            continue;
        }
        found = true;
        bool changesButtons = (it->buttons & 7) != mouse.buttons;
        mouseApply(it->x, it->y, it->buttons);
        it = input.queue.erase(it);
        if (changesButtons) break;
    }
    return found;
}

void mouseInterrupt(MouseRegisters& r) {
    if (!mouse.present) {
        if (r.ax == 3) {
            // Without a driver nothing is ever pressed; queued reports are dropped.
            for (auto it = input.queue.begin(); it != input.queue.end();)
                it = it->kind == InputEvent::mouse ? input.queue.erase(it) : it + 1;
            r.bx = r.cx = r.dx = 0;
        }
        return;
    }
    switch (r.ax) {
    case 0:
        mouse.hideCounter = -1;
        mouse.x = 320;
        mouse.y = 100;
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case 1:
        if (mouse.hideCounter < 0) ++mouse.hideCounter;
        break;
    case 2: --mouse.hideCounter; break;
    case 3:
        while (!takeMouseChanges()) displayWaitForInput();
        r.cx = mouse.x;
        r.dx = mouse.y;
        r.bx = mouse.buttons;
        break;
    case 4:
        mouse.x = std::clamp(r.cx, 0, 639);
        mouse.y = std::clamp(r.dx, 0, 199);
        break;
    default: break;
    }
}
