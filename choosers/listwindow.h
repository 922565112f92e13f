// The lists of the choosers: the colours of their rows, the wrapping
// movement of the short lists, and the scrolling window of the phone list
// and the WAD dialog.
#pragma once

// Sets black on light grey for the highlight bar, light grey on blue for a
// plain row.
void setListRowColours(bool bar);

// Up (72) and Down (80) in a list that does not scroll: one entry up or
// down, wrapping round at either end. Other scan codes keep the index.
int wrappedIndex(int index, int scan, int count);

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
// Other scan codes leave the highlight where it is.
void moveListHighlight(ListWindow& list, int scan, void (*drawRow)(int row, int index, int highlighted), int left,
                       int top, int right, int bottom);

// The scroll bar in one column: the up arrow on row top, the track, the
// down arrow on row bottom; 15 on 1 when bright, else 8 on 1.
void drawScrollBar(int column, int top, int bottom, bool bright);
