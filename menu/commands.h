#pragma once

#include "launch/launch.h"

// One pass of the main menu: waits for one key or click, carries out its
// command, redraws what the command changed and then the game-type,
// modem-mode and Fast marks. True after ESC, Q or a right click (the user
// asked to quit), false after any other key.
bool mainMenuStep();

// Alt+n: n (1 to 4) short high beeps, then the forced player number is n.
void setPlayerNumber(int n);

// F1, F2 and F3: the launch of that kind (launch/launch.h), and the menu
// painted again with the pointer in the top-left cell when the program
// comes back from the game.
void launchFromMenu(GameLaunch kind);

// O and W: the COM port or warp level chooser opened on the setting, the
// choice stored and its menu field redrawn, also after ESC.
void chooseComPort();
void chooseWarpLevel();
