#include "menu/commands.h"

#include "platform/keyboard.h"
#include "ui/mouse.h"
#include "ui/speaker.h"

bool mainMenuStep() {
    PolledKey key = pollKey(mainMenuPolling, nullptr, nullptr);
    if (key.code == 0) return false;
    int code = keyUpper(key.code);
    if (code == 27 || code == 'Q') return true;
    errorBeep();
    return false;
}

void setPlayerNumber(int) {}
