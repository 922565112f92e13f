// The COM port chooser: COM1 to COM4 in a small box.
#pragma once

// Opens on comPort's row (COM1 when comPort is beyond COM4), runs until
// ENTER, ESC, a click on a port or a right click, and stores the port
// chosen with ENTER or a click in comPort (ESC keeps it). The screen under
// the box is put back and menu field 9 redrawn, also after ESC.
void comPortChooser();

// Draws COM port `index` (0 to 3) on its row, as the highlight bar when
// highlighted; any other index draws nothing.
void drawComLabel(int index, bool highlighted);

// The chooser's hit map, for a left click at the driver position (x, y):
// on a port's row inside the box it sets *index to that port and pushes
// back ENTER; elsewhere it does nothing.
void comChooserHit(int x, int y, int* index);
