// The external WAD dialog: the *.WAD files of the game folder, tagged for
// the game to load.
#pragma once

#include "ui/listwindow.h"

// Lists every *.WAD file but "DOOM2.WAD" into wadList (at most 30, in the
// order the search returns them), sets wadCount, and runs wadTagDialog.
// A tag stays on its list position while the same file stands there under
// the same name; a tag whose position now holds another file (a long
// name's alias passes to another file when its own is gone), or none, is
// dropped with the levels it counted (taggedCount and levelUse follow).
void scanWadFiles();

// Draws the dialog for `count` entries with the list at its top, runs it
// until ENTER, ESC, C, O, a click on OK or CANCEL or a right click, and
// puts the screen under it back. SPACE (or a click on an entry) toggles
// the tag of the entry under the bar (an untag takes back the levels its
// tag counted), ENTER tags it and closes, UNTAG clears every tag;
// taggedCount and levelUse follow each change, and tags made stay whatever
// closes the dialog.
void wadTagDialog(int count);

// Draws window row `row` (0 to 7) with entry `index` (its tag mark and
// name), as the highlight bar when highlighted.
void drawWadRow(int row, int index, bool highlighted);

// The dialog's hit map, for a left click at the driver position (x, y). A
// click on a shown entry moves the bar there and pushes back SPACE; on a
// button it pushes back O, U or C. A click on a scroll arrow
// pushes back 0 and returns 72 (up) or 80 (down); every other click pushes
// back 0 and returns noScanCode, so the dialog reads an extended key it
// does not act on.
int wadDialogHit(int x, int y, ListWindow& list);

// Tags (adding) or untags a file's levels: a file that opens and is a PWAD
// has its level lumps counted in levelUse (countLevelUse) and the marks
// drawn again; true then. False, with levelUse unchanged, when it cannot be
// opened or is no PWAD ("Not a valid PWAD!" is shown for the latter).
bool tagPwadLevels(const char* fileName, bool adding);

// Draws the mark of every level in the WAD dialog's grid: blank for no
// tagged file, yellow for one, red for more, with "WAD level conflict!"
// shown for each level in conflict.
void drawConflictMarks();
