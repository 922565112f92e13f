// The saved-game chooser: "[none]" and the titles of slots 0 to 5.
#pragma once

// Opens on row loadSlot and runs until ENTER, ESC, a click on a row or a
// right click. Returns the new loadSlot value: the row taken with ENTER or
// a click (0 for "[none]" and for a row whose title begins with
// "[empty slot]"), or loadSlot as it was after ESC. The caller stores it.
// The screen under the box is put back.
int saveGameChooser();

// Draws row `row` (0 to 6) of saveSlotTitles, as the highlight bar when
// highlighted; any other row draws nothing.
void drawSaveTitle(int row, bool highlighted);

// The chooser's hit map, for a left click at the driver position (x, y):
// on screen rows 6 to 12 between columns 7 and 51 (the band reaches past
// the box) it sets *row and pushes back ENTER; elsewhere it does nothing.
void saveChooserHit(int x, int y, int* row);
