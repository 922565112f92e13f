#pragma once

// Turns a left click at the driver position (x, y) on the main menu into
// the key of the option under it, pushed back: a function key's option
// pushes back 0 and returns its scan code; every other cell returns
// noScanCode, and a cell of no option pushes back '.', which the menu
// beeps at.
int menuHitTest(int x, int y);
