/*
 * Runs the lists of the text screen. pickFromList carries a whole choice through to its closing
 * key by the list's callbacks, while moveListHighlight and clickOnList each do one step on a
 * ListWindow, whose row is the bar's place in the window and index its entry. The two change
 * together except when the text scrolls, so index - row is the entry on the top row.
 */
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
    // Adding count keeps the step up from 0 from going negative: of 5 entries, 0 leads to (0 + 5 -
    // 1) % 5 = 4. count must be above 0.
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
            // An extended key never closes the list; closingKeys are compared with ordinary keys
            // only.
            continue;
        }
        for (int closing : closingKeys)
            if (key.code == closing) return key.code;
    }
}

int shownRows(int count, int height) { return count < height ? count : height; }

void moveListHighlight(ListWindow& list, int scan, DrawListRow drawRow, const ListGeometry& geometry) {
    int lastRow = listHeight(geometry) - 1;
    // The plain row sets the colours the line scrolled in is blank in.
    drawRow(list.row, list.index, false);
    if (scan == scanUp) {
        if (list.row > 0) {
            --list.row;
            --list.index;
        } else if (list.index > 0) {
            // With the bar on row 0 at entry 7, the text moves down, index becomes 6 and row stays
            // 0, so the last drawRow fills the freed line.
            scrollList(ScrollText::down, geometry.text);
            --list.index;
        }
    } else if (scan == scanDown && list.index < list.count - 1) {
        if (list.row < lastRow) ++list.row;
        else scrollList(ScrollText::up, geometry.text);
        ++list.index;
    }
    drawRow(list.row, list.index, true);
}

ListClick clickOnList(const ListGeometry& geometry, PointerCell cell, ListWindow& list, DrawListRow drawRow) {
    int r = cell.row - geometry.text.top;
    if (cell.column >= geometry.firstColumn && cell.column <= geometry.lastColumn && r >= 0 &&
        r < shownRows(list.count, listHeight(geometry))) {
        // The old bar is wiped while row and index still name it. The new one is left to the
        // caller to draw.
        drawRow(list.row, list.index, false);
        // From row 2 at entry 9, a click on row 5 gives 9 + 5 - 2 = 12.
        list.index += r - list.row;
        list.row = r;
        return ListClick::entry;
    }
    if (cell.column == geometry.scrollColumn && r == 0) return ListClick::scrollUp;
    if (cell.column == geometry.scrollColumn && r == listHeight(geometry) - 1) return ListClick::scrollDown;
    return ListClick::elsewhere;
}

void scrollList(ScrollText direction, const Rect& area) {
    // The window confines the inserted or deleted line to the area; it is lifted at the end, or
    // later drawing would stay inside it.
    consoleSetWindow(area.left, area.top, area.right, area.bottom);
    consoleMoveTo(1, 1);
    if (direction == ScrollText::down) consoleInsertLine();
    else consoleDeleteLine();
    consoleWholeScreen();
}

void drawScrollBar(const ListGeometry& geometry, bool bright) {
    const int column = geometry.scrollColumn, top = geometry.text.top, bottom = geometry.text.bottom;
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
