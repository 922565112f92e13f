#include "ui/screenrect.h"

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/mouse.h"

void (*dialogBackdrop)() = nullptr;

SavedRect saveScreenRect(int left, int top, int right, int bottom) {
    SavedRect rect{left, top, right, bottom, nullptr};
    size_t bytes = static_cast<size_t>(right - left + 1) * (bottom - top + 1) * 2;
    rect.cells = static_cast<uint8_t*>(heapTake(bytes));
    if (rect.cells) consoleSaveRect(left, top, right, bottom, rect.cells);
    return rect;
}

bool restoreOrRepaint(SavedRect* rects, int count) {
    bool allSaved = true;
    for (int i = 0; i < count; ++i)
        if (!rects[i].cells) allSaved = false;
    if (allSaved) {
        for (int i = 0; i < count; ++i)
            consoleRestoreRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom, rects[i].cells);
    } else if (dialogBackdrop) {
        // Half a restore would leave part of the dialog on the menu.
        dialogBackdrop();
    }
    for (int i = 0; i < count; ++i) {
        heapRelease(rects[i].cells);
        rects[i].cells = nullptr;
    }
    return allSaved;
}

void closeDialog(SavedRect* rects, int count) {
    mouseHide();
    consoleSetBackground(1);
    restoreOrRepaint(rects, count);
    mouseShow();
}
