#include "ui/mouse.h"

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"

const PollStyle mainMenuPolling = {true, false};
const PollStyle dialogPolling = {false, false};
const PollStyle messageBoxPolling = {false, true};

int mouseReset() {
    MouseRegisters r{0, 0, 0, 0};
    mouseInterrupt(r);
    return r.ax;
}

void mouseShow() {
    MouseRegisters r{1, 0, 0, 0};
    mouseInterrupt(r);
}

void mouseHide() {
    MouseRegisters r{2, 0, 0, 0};
    mouseInterrupt(r);
}

void mouseRead(int* x, int* y, int* buttons) {
    MouseRegisters r{3, 0, 0, 0};
    mouseInterrupt(r);
    *x = r.cx;
    *y = r.dx;
    *buttons = r.bx;
}

void mouseMoveTo(int x, int y) {
    MouseRegisters r{4, 0, x, y};
    mouseInterrupt(r);
}

PolledKey pollKey(const PollStyle& style, const HitMap& hitMap) {
    int pendingScan = 0;
    while (!keyWaiting()) {
        int x, y, buttons;
        mouseRead(&x, &y, &buttons);
        if (style.anyButtonEscapes) {
            if (buttons != 0) {
                while (buttons != 0) mouseRead(&x, &y, &buttons);
                keyPushBack(keyEscape);
            }
            continue;
        }
        if (buttons == leftButton) {
            if (hitMap) pendingScan = hitMap(x, y);
            while (buttons == leftButton) mouseRead(&x, &y, &buttons);
        }
        if (buttons == rightButton) {
            if (!style.escapeOnPress)
                while (buttons == rightButton) mouseRead(&x, &y, &buttons);
            keyPushBack(keyEscape);
        }
    }
    int code = keyRead();
    if (code != keyExtended) return {code, 0};
    return {keyExtended, pendingScan != 0 ? pendingScan : keyRead()};
}
