// The lines of kelv.drf that the program writes, in the order it writes
// them: one table that the launch writes from and the command interpreters
// read by.
#pragma once
#include <cstddef>
#include <iterator>

// How a line stands in the file after its word.
enum class ResponseShape {
    bare,    // "-FAST"
    number,  // "-WARP 12"
    digit,   // "-COM2"
    rest,    // "-FILE A.WAD B.WAD ", "-DIAL 555-1234": the rest of the line
};

// The lines by name, in the order of responseLines.
enum class ResponseWord {
    loadGame,
    warp,
    skill,
    respawn,
    noMonsters,
    fast,
    turbo,
    file,
    altDeath,
    deathmatch,
    timer,
    com,
    answer,
    dial,
    player,
    noJoy,
    noMusic,
    noSfx,
};

struct ResponseLine {
    ResponseWord name;
    const char* word;
    ResponseShape shape;
    bool twoPlayer;  // written for the driver's launch only
};

// clang-format off
inline constexpr ResponseLine responseLines[] = {
    {ResponseWord::loadGame,   "-LOADGAME",   ResponseShape::number, false},
    {ResponseWord::warp,       "-WARP",       ResponseShape::number, false},
    {ResponseWord::skill,      "-SKILL",      ResponseShape::number, false},
    {ResponseWord::respawn,    "-RESPAWN",    ResponseShape::bare,   false},
    {ResponseWord::noMonsters, "-NOMONSTERS", ResponseShape::bare,   false},
    {ResponseWord::fast,       "-FAST",       ResponseShape::bare,   false},
    {ResponseWord::turbo,      "-TURBO",      ResponseShape::number, false},
    {ResponseWord::file,       "-FILE",       ResponseShape::rest,   false},
    {ResponseWord::altDeath,   "-ALTDEATH",   ResponseShape::bare,   true},
    {ResponseWord::deathmatch, "-DEATHMATCH", ResponseShape::bare,   true},
    {ResponseWord::timer,      "-TIMER",      ResponseShape::number, true},
    {ResponseWord::com,        "-COM",        ResponseShape::digit,  true},
    {ResponseWord::answer,     "-ANSWER",     ResponseShape::bare,   true},
    {ResponseWord::dial,       "-DIAL",       ResponseShape::rest,   true},
    {ResponseWord::player,     "-PLAYER",     ResponseShape::digit,  true},
    {ResponseWord::noJoy,      "-NOJOY",      ResponseShape::bare,   false},
    {ResponseWord::noMusic,    "-NOMUSIC",    ResponseShape::bare,   false},
    {ResponseWord::noSfx,      "-NOSFX",      ResponseShape::bare,   false},
};
// clang-format on

constexpr bool responseLinesInNameOrder() {
    for (std::size_t i = 0; i < std::size(responseLines); ++i)
        if (static_cast<std::size_t>(responseLines[i].name) != i) return false;
    return true;
}
static_assert(responseLinesInNameOrder(), "a line's name is its place in the table");

// The row of a line, by its name.
constexpr const ResponseLine& responseLine(ResponseWord name) { return responseLines[static_cast<std::size_t>(name)]; }
