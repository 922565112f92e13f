// The COM port chooser: COM1 to COM4 in a small box.
#pragma once

// The ports' markup texts, "COM1" to "COM4".
extern const char* const comPortLabels[4];

// Opens on the row of `port` (0 to 3 for COM1 to COM4; COM1 when it is
// beyond), runs until ENTER, ESC, a click on a port or a right click, and
// puts the screen under the box back. Returns the port chosen with ENTER or
// a click, or `port` as given after ESC. The caller stores it.
int comPortChooser(int port);

// Draws COM port `index` (0 to 3) on its row, as the highlight bar when
// highlighted; any other index draws nothing.
void drawComLabel(int index, bool highlighted);

// The chooser's hit map, for a left click at the driver position (x, y):
// on a port's row inside the box it sets *index to that port and pushes
// back ENTER; elsewhere it does nothing.
void comChooserHit(int x, int y, int* index);
