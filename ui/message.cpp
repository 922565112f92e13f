#include "ui/message.h"

#include <cstdint>

#include "menu/layout.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/speaker.h"

namespace {

// The box and its shadow: columns 25 to 56, rows 10 to 14.
constexpr int boxLeft = 25, boxTop = 10, boxRight = 55, boxBottom = 13;
constexpr size_t savedBytes = (boxRight + 1 - boxLeft + 1) * (boxBottom + 1 - boxTop + 1) * 2;

}  // namespace

void showMessage(const char* text) {
    mouseHide();
    auto* saved = static_cast<uint8_t*>(heapTake(savedBytes));
    if (saved) consoleSaveRect(boxLeft, boxTop, boxRight + 1, boxBottom + 1, saved);
    drawBox(boxLeft, boxTop, boxRight, boxBottom, 12, 1);
    consoleSetForeground(7);
    consoleSetBackground(1);
    printCentered(11, text);
    printCentered(12, "Press any key...");
    errorBeep();

    // Any key or button dismisses the box; the key itself, an extended one
    // whole, is not passed on.
    pollKey(messageBoxPolling, nullptr, nullptr);

    if (saved) {
        consoleRestoreRect(boxLeft, boxTop, boxRight + 1, boxBottom + 1, saved);
        heapRelease(saved);
    } else {
        drawMainMenu();
        // Callers go on drawing on blue right after the box (the level
        // conflict marks), whatever the repaint left current.
        consoleSetBackground(1);
    }
    mouseShow();
}
