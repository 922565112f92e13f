// What a native engine stands in for: it is the game and its two-player
// driver, and it brings its own IWAD, so the PC's DOS shows those files as
// present though the game folder holds none. A real file always wins.
#pragma once
#include <string>

struct GameStandIns {
    bool gameAndDriver = false;  // DOOM2.EXE and the driver, whatever its name
    bool iwad = false;           // DOOM2.WAD
    std::string noIwad;          // where the IWAD was looked for, when there is none
    std::string noEngine;        // nothing can run the games: what to install or put in the folder
};

void setGameStandIns(const GameStandIns& standIns);
const GameStandIns& gameStandIns();
