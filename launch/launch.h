#pragma once

// The kinds of launch, F1, F2 and F3 on the main menu.
enum class GameLaunch {
    onePlayer = 1,  // the game with the response file
    twoPlayer,      // the driver program with the response file
    gameAlone,      // the game with no parameters
};

// Saves, writes the files, runs the game, and leaves to DOS or comes back
// for the menu: the screen cleared, the menu palette set and the user's
// settings in place again, with the pointer still hidden; true then, and
// the caller paints the menu. A two-player launch in single player is
// refused without a sound: false, nothing changed.
bool launchGame(GameLaunch kind);
