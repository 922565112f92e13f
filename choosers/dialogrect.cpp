/*
 * Copies screen cells to heap memory and later writes them back; one failed allocation makes the
 * closing step redraw the main menu instead.
 */
#include "choosers/dialogrect.h"

#include "menu/layout.h"
#include "platform/console.h"
#include "platform/heap.h"

SavedRect saveScreenRect(int left, int top, int right, int bottom) {
    SavedRect rect{left, top, right, bottom, nullptr};
    // Both edges are inclusive and a cell takes two bytes: (5, 5)-(12, 10) needs 8 * 6 * 2 = 96.
    size_t bytes = static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2;
    rect.cells = static_cast<uint8_t*>(heapTake(bytes));
    if (rect.cells) consoleSaveRect(left, top, right, bottom, rect.cells);
    return rect;
}

void restoreOrRepaint(SavedRect* rects, int count) {
    bool allSaved = true;
    for (int i = 0; i < count; ++i)
        if (!rects[i].cells) allSaved = false;
    if (allSaved) {
        for (int i = 0; i < count; ++i)
            consoleRestoreRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom, rects[i].cells);
    } else {
        // Half a restore would leave part of the dialog on the menu.
        drawMainMenu();
    }
    for (int i = 0; i < count; ++i) {
        heapRelease(rects[i].cells);
        // A null marks the rectangle as unsaved, so released memory is not restored from.
        rects[i].cells = nullptr;
    }
}
