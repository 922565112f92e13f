#pragma once

// Turns a left click on the main menu into the key of the option under it.
int menuHitTest(int x, int y);
