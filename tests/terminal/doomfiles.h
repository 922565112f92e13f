// DOOM files the native-engine tests build for themselves: a PWAD with a
// level that ends by itself, a demo that saves the game, and the header of
// a recorded demo read back.
#pragma once
#include <optional>
#include <string>

// Freedoom's DOOM II IWAD, from the freedoom package.
inline constexpr const char* freedoom2 = "/usr/share/games/doom/freedoom2.wad";

// The engine's program on PATH or in /usr/games; "" when not installed.
std::string installedEngine(const std::string& name);

// A PWAD holding one map: a square room whose floor hurts and ends the
// level once the player's health is down to 10, which takes the player
// standing in it about four seconds (nine at the easiest skill).
std::string levelEndingWad(const std::string& mapName);

// A v1.666 demo of one player on MAPxx that stands still for a few tics,
// then saves the game in a slot and ends.
std::string savingDemo(int skill, int map, int slot);

// A WAD with one byte in the middle of this lump changed, so that its digest
// differs while a game still reads it (a sound's sample, say); "" when the
// WAD has no such lump.
std::string withLumpByteChanged(std::string wadBytes, const std::string& lumpName);

// The header of a vanilla demo: the game it records.
struct DemoHeader {
    int version, skill, episode, map, deathmatch, respawn, fast, noMonsters, consolePlayer;
    int playersInGame;  // how many of the four
};
std::optional<DemoHeader> demoHeader(const std::string& bytes);
