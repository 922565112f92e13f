// The phone list: modem.num read into phoneList (records/selections.h),
// and its chooser.
#pragma once

#include "ui/listwindow.h"

// Reads modem.num (groups of three lines: name, number, a spare line; at
// most 30 groups) into phoneList from its first record and runs
// phoneChooser with the number of entries read. When the file cannot be
// opened it shows "Can't open modem.num!" instead and dialNumber stays.
void readPhoneList();

// Draws the list of `count` entries (at most 9 shown) with the bar on the
// first, runs it until ENTER, ESC, a click on an entry or a right click,
// and puts the screen under it back. ENTER and a click on an entry copy
// that entry's number into dialNumber; ESC leaves it.
void phoneChooser(int count);

// Draws window row `row` (0 to 8) with entry `index`, as the highlight
// bar when highlighted.
void drawPhoneRow(int row, int index, bool highlighted);

// The chooser's hit map, for a left click at the driver position (x, y). A
// click on a shown entry moves the bar there and pushes back ENTER. A click
// on a scroll arrow pushes back 0 and returns 72 (up) or 80 (down); every
// other click pushes back 0 and returns noScanCode, so the chooser reads an
// extended key it does not act on.
int phoneChooserHit(int x, int y, ListWindow& list);
