// This side's description, read from the game folder: the response file the
// program wrote, the WADs and the saved game it names.
#pragma once
#include <optional>
#include <string>

#include "tools/call/description.h"

// A file's size, SHA-256 and, for a WAD, the levels its directory holds;
// nothing when it cannot be read.
std::optional<WadFacts> fileFacts(const std::string& path);

// The levels (bit n-1 for MAPnn) a WAD's directory names, from its bytes;
// 0 for anything that is not a WAD.
std::uint32_t wadLevels(const std::string& bytes);

// The title a saved game carries in its first 24 bytes.
std::string saveTitle(const std::string& bytes);

// The game a response file starts, as the game reads its words: the first
// of each, -FILE's names up to the next word that starts with "-".
GameDescription describeResponse(const std::string& responseText);

// Whether the settings the program saved before the launch (kelv.dat's
// bytes) ask for a random level, which the response file names once drawn.
bool settingsDrawLevel(const std::string& settingsBytes);

// The same, with the folder's IWAD, -FILE's WADs and the saved game looked
// up by their DOS names, and whether its level was drawn.
GameDescription describeGame(const std::string& responseText, const std::string& folder, GameEngine engine,
                             CallRole role);
