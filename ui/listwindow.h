// The lists of the choosers: the colours of their rows, the short pick
// lists that wrap round, and the scrolling window of the phone list and the
// WAD dialog.
#pragma once
#include <initializer_list>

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

// The window rows that show an entry: count, at most the window's height.
int shownRows(int count, int height);

// Acts on an extended key: the highlighted row is drawn plain, Up (72) and
// Down (80) move the highlight one entry, scrolling the text of the window
// (the rectangle left, top, right, bottom, one row an entry) when the
// highlight stands on its edge, and the row is drawn as the bar again.
// Other scan codes leave the highlight where it is. The plain row's
// colours are those the line scrolled in is blank in.
void moveListHighlight(ListWindow& list, int scan, void (*drawRow)(int row, int index, bool highlighted), int left,
                       int top, int right, int bottom);

// The directions of scrollList: which way the text moves.
constexpr int scrollTextDown = 0;  // a blank line comes in at the top
constexpr int scrollTextUp = 1;    // the top line goes, a blank one comes in at the bottom

// Moves the text inside the rectangle (absolute cells, inclusive) by one
// line: down for direction 0, up for any other value. The line that comes
// in is blank in the current colours; the output area is the whole screen
// again afterwards.
void scrollList(int direction, int left, int top, int right, int bottom);

// The scroll bar in one column: the up arrow on row top, the track, the
// down arrow on row bottom; 15 on 1 when bright, else 8 on 1.
void drawScrollBar(int column, int top, int bottom, bool bright);
