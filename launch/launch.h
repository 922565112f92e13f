#pragma once

// F1 (1), F2 (2) and F3 (3): saves, writes the files, runs the game, and
// comes back to the menu or leaves to DOS.
void launchGame(int kind);
