#pragma once

// The kinds of launch, F1, F2 and F3 on the main menu.
constexpr int launchOnePlayer = 1;  // the game with the response file
constexpr int launchTwoPlayer = 2;  // the driver program with the response file
constexpr int launchGameAlone = 3;  // the game with no parameters

// Saves, writes the files, runs the game, and comes back to the menu or
// leaves to DOS. A kind outside 1 to 3, and launchTwoPlayer in single
// player, are refused without a sound.
void launchGame(int kind);
