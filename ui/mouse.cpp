#include "ui/mouse.h"

#include "platform/keyboard.h"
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

PolledKey pollKey(const PollStyle& style, HitMap hitMap, void* context) {
    int pendingScan = 0;
    while (!keyWaiting()) {
        int x, y, buttons;
        mouseRead(&x, &y, &buttons);
        if (style.anyButtonEscapes) {
            if (buttons != 0) {
                while (buttons != 0) mouseRead(&x, &y, &buttons);
                keyPushBack(27);
            }
            continue;
        }
        if (buttons == 1) {
            if (hitMap) pendingScan = hitMap(x, y, context);
            while (buttons == 1) mouseRead(&x, &y, &buttons);
        }
        if (buttons == 2) {
            if (!style.escapeOnPress)
                while (buttons == 2) mouseRead(&x, &y, &buttons);
            keyPushBack(27);
        }
    }
    int code = keyRead();
    if (code != 0) return {code, 0};
    return {0, pendingScan != 0 ? pendingScan : keyRead()};
}
