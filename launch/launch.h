#pragma once

// The kinds of launch, F1, F2 and F3 on the main menu.
constexpr int launchOnePlayer = 1;  // the game with the response file
constexpr int launchTwoPlayer = 2;  // the driver program with the response file
constexpr int launchGameAlone = 3;  // the game with no parameters

// Saves, writes the files, runs the game, and leaves to DOS or comes back
// for the menu: the screen cleared, the menu palette set and the user's
// settings in place again, with the pointer still hidden; true then, and
// the caller paints the menu. A kind outside 1 to 3, and launchTwoPlayer
// in single player, are refused without a sound: false, nothing changed.
bool launchGame(int kind);
