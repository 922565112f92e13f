/*
 * Keeps the screen under a dialog on the heap while the box is drawn over it, and writes it back
 * at closing. A failed allocation does not stop the dialog: it travels along as null cells and
 * matters only at closing, when the backdrop is painted instead.
 */
#include "ui/screenrect.h"

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/markup.h"
#include "ui/mouse.h"

void (*dialogBackdrop)() = nullptr;

SavedRect saveScreenRect(const Rect& area) {
    SavedRect rect{area, nullptr};
    // Two bytes a cell: columns 25 to 56 and rows 10 to 14 take 32 * 5 * 2 = 320.
    size_t bytes = static_cast<size_t>(area.right - area.left + 1) * (area.bottom - area.top + 1) * 2;
    rect.cells = static_cast<uint8_t*>(heapTake(bytes));
    if (rect.cells) consoleSaveRect(area.left, area.top, area.right, area.bottom, rect.cells);
    return rect;
}

SavedRect openBox(const Rect& box, int frameColour, int fillColour) {
    SavedRect rect = saveScreenRect(withShadow(box));
    drawBox(box, frameColour, fillColour);
    return rect;
}

bool restoreOrRepaint(SavedRect* rects, int count) {
    bool allSaved = true;
    for (int i = 0; i < count; ++i)
        if (!rects[i].cells) allSaved = false;
    if (allSaved) {
        // Rectangles go back in array order, so where two overlap the later one's cells remain.
        for (int i = 0; i < count; ++i)
            consoleRestoreRect(rects[i].area.left, rects[i].area.top, rects[i].area.right, rects[i].area.bottom,
                               rects[i].cells);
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
