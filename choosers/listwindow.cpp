/*
 * Moves a highlight through lists and draws their scroll bar, leaving row contents to the caller's
 * drawRow. Short lists wrap; scrolling lists stop at both ends.
 */
#include "choosers/listwindow.h"

#include "choosers/wadtag.h"
#include "platform/console.h"

void setListRowColours(bool bar) {
    consoleSetForeground(bar ? 0 : 7);
    consoleSetBackground(bar ? 7 : 1);
}

int wrappedIndex(int index, int scan, int count) {
    // Adding count first keeps the remainder from going negative: index 0 of 4 gives 3. count must
    // not be 0.
    if (scan == 72) return (index + count - 1) % count;
    if (scan == 80) return (index + 1) % count;
    return index;
}

int shownRows(int count, int height) { return count < height ? count : height; }

void moveListHighlight(ListWindow& list, int scan, void (*drawRow)(int row, int index, int highlighted), int left,
                       int top, int right, int bottom) {
    int lastRow = bottom - top;
    // The plain row sets the colours the line scrolled in is blank in.
    drawRow(list.row, list.index, 0);
    // Within the window row and index move together; on an edge the text scrolls and only index
    // changes, so the final drawRow fills the line scrolled in.
    if (scan == 72) {
        if (list.row > 0) {
            --list.row;
            --list.index;
        } else if (list.index > 0) {
            scrollList(0, left, top, right, bottom);
            --list.index;
        }
    } else if (scan == 80 && list.index < list.count - 1) {
        if (list.row < lastRow) ++list.row;
        else scrollList(1, left, top, right, bottom);
        ++list.index;
    }
    drawRow(list.row, list.index, 1);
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
