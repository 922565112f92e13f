// What one side of a two-player call will play, as the two programs tell
// each other before the game's own traffic starts: the WADs by size and
// SHA-256, the game's settings as the response file gives them, the saved
// game to load, and the program's version.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Sha256 = std::array<std::uint8_t, 32>;

struct WadFacts {
    std::string name;    // as the game is given it; the IWAD's is "DOOM2.WAD"
    bool found = false;  // false: named, but not in the game folder
    std::uint64_t size = 0;
    Sha256 digest{};
    std::uint32_t levels = 0;  // bit n-1: the file holds MAPnn (1 to 32)
};

// Who runs the game on this side: DOSBox with the DOS driver, or a native
// engine (chocolate-doom, crispy-doom). They take the first player's
// settings by different rules.
enum class GameEngine { dos, native };
// How this side made the link: waiting for the call, or calling.
enum class CallRole { waits, calls };

struct GameDescription {
    std::string programVersion;
    GameEngine engine = GameEngine::dos;
    CallRole role = CallRole::waits;
    WadFacts iwad;
    std::vector<WadFacts> files;  // -FILE, in order
    int mode = 0;                 // 0 cooperative, 1 deathmatch, 2 deathmatch 2.0
    int skill = 1;                // 1 to 5, as -SKILL
    int level = 1;                // 1 to 32, as -WARP
    bool levelDrawn = false;      // the menu asked for a random level: this one was drawn
    bool noMonsters = false;
    bool respawn = false;
    bool fast = false;
    int timer = 0;                 // minutes, 0 for none
    int turbo = 0;                 // percent, 0 for none
    int player = 0;                // forced player number, 0 for none
    int loadSlot = -1;             // -LOADGAME 0 to 5, -1 for none
    std::optional<WadFacts> save;  // the saved game's file, when found (its name the slot's title)
};

// The bounds a description read from the other side is held to.
inline constexpr std::size_t descriptionMaxBytes = 8192;
inline constexpr std::size_t descriptionMaxFiles = 32;
inline constexpr std::size_t descriptionMaxText = 32;
inline constexpr int descriptionVersion = 1;

// As text, one fact a line, first the format's version.
std::string encodeDescription(const GameDescription& description);
// The other side's bytes: nothing unless they are a whole description of
// this version within every bound.
std::optional<GameDescription> decodeDescription(const std::string& bytes);
