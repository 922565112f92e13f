// The lists of the choosers: the colours of their rows, the short pick
// lists that wrap round, and the scrolling window of the phone list and the
// WAD dialog.
#pragma once
#include <initializer_list>

#include "ui/mouse.h"
#include "ui/rect.h"

// Sets black on light grey for the highlight bar, light grey on blue for a
// plain row.
void setListRowColours(bool bar);

// Up (72) and Down (80) in a list that does not scroll: one entry up or
// down, wrapping round at either end. Other scan codes keep the index.
int wrappedIndex(int index, int scan, int count);

// A short list on the screen with the highlight bar on one entry: the COM
// ports, the saved games and the warp levels.
struct PickList {
    int count;  // entries 0 to count - 1
    // Draws one entry, as the bar when highlighted.
    void (*drawEntry)(int index, bool highlighted);
    // The entry an extended key moves the bar to (wrappedIndex, or a list's
    // own moves).
    int (*moved)(int index, int scan, int count);
    // The list's hit map: a click on an entry sets *index and pushes back
    // the key that picks it.
    void (*hit)(int x, int y, int* index);
};

// Runs the list's key loop with the bar on entry *current, which the
// caller has drawn: an extended key moves the bar (the old entry is drawn
// plain, the new one as the bar), a left click goes through the hit map, a
// right click is ESC. Returns the first ordinary key that is one of
// closingKeys, compared as read; *current is then the entry under the bar.
int pickFromList(const PickList& list, int* current, std::initializer_list<int> closingKeys);

// A window of rows over a table of entries, with the highlight bar on one
// row.
struct ListWindow {
    int row;    // the window row of the highlight
    int index;  // the entry under it; window row k shows entry index - row + k
    int count;  // the entries in the table
};

// Where a scrolling list stands on the screen, for drawing it and for its
// hit map alike.
struct ListGeometry {
    Rect text;                    // what scrolls, one row an entry
    int firstColumn, lastColumn;  // a click on a shown entry's row between these picks it
    int scrollColumn;             // the scroll bar, its arrows on the first and last rows
};

constexpr int listHeight(const ListGeometry& list) { return list.text.bottom - list.text.top + 1; }

// Draws one window row with its entry, as the bar when highlighted.
using DrawListRow = void (*)(int row, int index, bool highlighted);

// The window rows that show an entry: count, at most the window's height.
int shownRows(int count, int height);

// Acts on an extended key: the highlighted row is drawn plain, Up (72) and
// Down (80) move the highlight one entry, scrolling the list's text when
// the highlight stands on its edge, and the row is drawn as the bar again.
// Other scan codes leave the highlight where it is. The plain row's
// colours are those the line scrolled in is blank in.
void moveListHighlight(ListWindow& list, int scan, DrawListRow drawRow, const ListGeometry& geometry);

// What a left click on a list stands for.
enum class ListClick { elsewhere, entry, scrollUp, scrollDown };

// A click on a shown entry draws the highlighted row plain and moves the
// highlight to the entry clicked (the caller draws the bar); the arrows of
// the scroll bar stand for Up and Down.
ListClick clickOnList(const ListGeometry& geometry, PointerCell cell, ListWindow& list, DrawListRow drawRow);

// Which way scrollList moves the text.
enum class ScrollText {
    down,  // a blank line comes in at the top
    up,    // the top line goes, a blank one comes in at the bottom
};

// Moves the text inside the rectangle by one line. The line that comes in
// is blank in the current colours; the output area is the whole screen
// again afterwards.
void scrollList(ScrollText direction, const Rect& area);

// The list's scroll bar: the up arrow on its first row, the track, the
// down arrow on its last row; 15 on 1 when bright, else 8 on 1.
void drawScrollBar(const ListGeometry& geometry, bool bright);
