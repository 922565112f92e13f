// The start-up checks of the game files and the saved-game titles.
#pragma once

void checkGameFiles();
