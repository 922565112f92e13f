// The warp level chooser: the 32 levels in two columns and the two random
// modes in a box beside them.
#pragma once

// The markup titles of MAP01 to MAP32 and of the random modes 1 and 2.
extern const char* const levelTitles[34];

// Opens on the title of `level` (MAP01 for a random mode) and runs until a
// level or a random mode is chosen (ENTER, "1", "2", or a click on a title
// or a random mode) or ESC or a right click closes it, and puts the screen
// under the boxes back. Returns the choice (0 to 31, or 32 and 33 for the
// random modes), or `level` as given after ESC. The caller stores it.
int warpChooser(int level);

// Draws level title `index` (0 to 31) at its place, as the highlight bar
// when highlighted; any other index draws nothing.
void drawWarpTitle(int index, bool highlighted);

// The chooser's hit map, for a left click at the driver position (x, y): a
// click on a column of titles (the whole band of the column, rows 6 to 21)
// sets *index to that title and pushes back ENTER, one on a random mode's
// line pushes back "1" or "2"; elsewhere it does nothing.
void warpChooserHit(int x, int y, int* index);
