// The warp level chooser: the 32 levels in two columns and the two random
// modes in a box beside them.
#pragma once

// Opens on warpLevel's title (MAP01 for a random mode) and runs until a
// level or a random mode is chosen (ENTER, "1", "2", or a click on a title
// or a random mode) or ESC or a right click closes it. The choice is
// stored in warpLevel (0 to 31, or 32 and 33 for the random modes); ESC
// keeps it. The screen under the boxes is put back and menu field 19
// redrawn, also after ESC.
void warpChooser();

// Draws level title `index` (0 to 31) at its place, as the highlight bar
// when highlighted; any other index draws nothing.
void drawWarpTitle(int index, bool highlighted);

// The chooser's hit map, for a left click at the driver position (x, y): a
// click on a column of titles (the whole band of the column, rows 6 to 21)
// sets *index to that title and pushes back ENTER, one on a random mode's
// line pushes back "1" or "2"; elsewhere it does nothing.
void warpChooserHit(int x, int y, int* index);
