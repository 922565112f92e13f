/*
 * Waits by reading the mouse until a key is waiting; clicks push keys back to the keyboard, so one
 * read at the end serves both devices.
 */
#include "ui/polling.h"

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/mouse.h"

const PollStyle mainMenuPolling = {true, false};
const PollStyle dialogPolling = {false, false};
const PollStyle messageBoxPolling = {false, true};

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
            // The hit map runs once a press, because the loop below lasts until the button state
            // changes.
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
    // A hit map that pushed back just the 0 left no second key to read, so pendingScan supplies
    // it.
    return {keyExtended, pendingScan != 0 ? pendingScan : keyRead()};
}
