#include "ui/listwindow.h"

#include "platform/console.h"
#include "platform/keys.h"
#include "ui/mouse.h"
#include "ui/polling.h"

void setListRowColours(bool bar) {
    consoleSetForeground(bar ? 0 : 7);
    consoleSetBackground(bar ? 7 : 1);
}

int wrappedIndex(int index, int scan, int count) {
    if (scan == scanUp) return (index + count - 1) % count;
    if (scan == scanDown) return (index + 1) % count;
    return index;
}

int pickFromList(const PickList& list, int* current, std::initializer_list<int> closingKeys) {
    // These lists read the scan code of an extended key from the keyboard:
    // their hit maps push back ordinary keys only.
    HitMap hitMap = [&](int x, int y) {
        list.hit(x, y, current);
        return 0;
    };
    for (;;) {
        PolledKey key = pollKey(dialogPolling, hitMap);
        if (key.code == keyExtended) {
            list.drawEntry(*current, false);
            *current = list.moved(*current, key.scan, list.count);
            list.drawEntry(*current, true);
            continue;
        }
        for (int closing : closingKeys)
            if (key.code == closing) return key.code;
    }
}

int shownRows(int count, int height) { return count < height ? count : height; }

void moveListHighlight(ListWindow& list, int scan, void (*drawRow)(int row, int index, bool highlighted), int left,
                       int top, int right, int bottom) {
    int lastRow = bottom - top;
    // The plain row sets the colours the line scrolled in is blank in.
    drawRow(list.row, list.index, false);
    if (scan == scanUp) {
        if (list.row > 0) {
            --list.row;
            --list.index;
        } else if (list.index > 0) {
            scrollList(scrollTextDown, left, top, right, bottom);
            --list.index;
        }
    } else if (scan == scanDown && list.index < list.count - 1) {
        if (list.row < lastRow) ++list.row;
        else scrollList(scrollTextUp, left, top, right, bottom);
        ++list.index;
    }
    drawRow(list.row, list.index, true);
}

void scrollList(int direction, int left, int top, int right, int bottom) {
    consoleSetWindow(left, top, right, bottom);
    consoleMoveTo(1, 1);
    if (direction == scrollTextDown)
        consoleInsertLine();
    else
        consoleDeleteLine();
    consoleWholeScreen();
}

void drawScrollBar(int column, int top, int bottom, bool bright) {
    consoleSetForeground(bright ? 15 : 8);
    consoleSetBackground(1);
    for (int row = top + 1; row < bottom; ++row) {
        consoleMoveTo(column, row);
        consoleWriteChar(176);
    }
    consoleMoveTo(column, top);
    consoleWriteChar(30);
    consoleMoveTo(column, bottom);
    consoleWriteChar(31);
}
