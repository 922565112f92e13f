#include "ui/message.h"

#include "platform/console.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/polling.h"
#include "ui/screenrect.h"
#include "ui/speaker.h"

namespace {

// The box; with its shadow it covers columns 25 to 56, rows 10 to 14.
constexpr Rect box{25, 10, 55, 13};

}  // namespace

void showMessage(const char* text) {
    mouseHide();
    SavedRect rect = openBox(box, 12, 1);
    consoleSetForeground(7);
    consoleSetBackground(1);
    printCentered(11, text);
    printCentered(12, "Press any key...");
    errorBeep();

    // Any key or button dismisses the box; the key itself, an extended one
    // whole, is not passed on.
    pollKey(messageBoxPolling, nullptr);

    if (!restoreOrRepaint(&rect, 1)) {
        // Callers go on drawing on blue right after the box (the level
        // conflict marks), whatever the repaint left current.
        consoleSetBackground(1);
    }
    mouseShow();
}
