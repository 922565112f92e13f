#include "launch/response.h"

#include <memory>
#include <string>
#include <vector>

#include "launch/launch.h"
#include "launch/random.h"
#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/shortnames.h"
#include "platform/stdout.h"
#include "records/selections.h"
#include "records/settings.h"

namespace {

// Which launches write a line: every game, or only a two-player one.
enum class LineBlock { everyGame, twoPlayerGame };

struct ResponseLine {
    LineBlock block;
    bool (*holds)();
    void (*write)(DosFile* file);
};

bool always() { return true; }

// The name a tagged file is to be opened by now. A long name's alias passes
// to another file of the same prefix when files come or go after the WAD
// dialog listed them (during a game, say): the file is found again by its
// own name. A file that is gone keeps the name it was listed under, unless
// another file now has that name: the game never opens another file under
// the name the tagged one had.
bool currentName(const WadEntry& wad, const std::vector<ShortName>& files, std::string& name) {
    for (const ShortName& file : files) {
        if (file.hostName != wad.hostName) continue;
        name = file.dosName;
        return dosIsValidName(name);
    }
    for (const ShortName& file : files)
        if (file.dosName == wad.name) return false;
    name = wad.name;
    return true;
}

void writeTaggedFiles(DosFile* file) {
    const std::shared_ptr<const DirectoryNames> names = dosDirectoryNames(dosDirectory());
    const std::vector<ShortName>& files = names->files;
    dosPuts(file, "-FILE ");
    std::string name;
    for (int i = 0; i < wadCount && i < wadListSize; ++i)
        if (wadList[i].tagged && currentName(wadList[i], files, name)) dosPrintf(file, "%s ", name.c_str());
    dosPuts(file, "\n");
}

// The game's parameters, one a line, in the order the game is given them.
const ResponseLine responseLines[] = {
    {LineBlock::everyGame, [] { return loadSlot != 0; },
     [](DosFile* f) { dosPrintf(f, "-LOADGAME %d\n", loadSlot - 1); }},
    {LineBlock::everyGame, always, [](DosFile* f) { dosPrintf(f, "-WARP %d\n", settings.warpLevel + 1); }},
    {LineBlock::everyGame, always, [](DosFile* f) { dosPrintf(f, "-SKILL %d\n", settings.skill + 1); }},
    {LineBlock::everyGame, [] { return settings.monsterMode == 1; }, [](DosFile* f) { dosPuts(f, "-RESPAWN\n"); }},
    {LineBlock::everyGame, [] { return settings.monsterMode == 2; }, [](DosFile* f) { dosPuts(f, "-NOMONSTERS\n"); }},
    {LineBlock::everyGame, [] { return settings.fast != 0 && settings.monsterMode != 2; },
     [](DosFile* f) { dosPuts(f, "-FAST\n"); }},
    {LineBlock::everyGame, [] { return settings.turbo != 0; },
     [](DosFile* f) { dosPrintf(f, "-TURBO %d\n", settings.turbo); }},
    {LineBlock::everyGame, [] { return taggedCount != 0; }, writeTaggedFiles},
    {LineBlock::twoPlayerGame, [] { return settings.gameType == 2; }, [](DosFile* f) { dosPuts(f, "-ALTDEATH\n"); }},
    {LineBlock::twoPlayerGame, [] { return settings.gameType == 1 || settings.gameType == 2; },
     [](DosFile* f) { dosPuts(f, "-DEATHMATCH\n"); }},
    {LineBlock::twoPlayerGame, [] { return (settings.gameType == 1 || settings.gameType == 2) && settings.timer != 0; },
     [](DosFile* f) { dosPrintf(f, "-TIMER %d\n", settings.timer); }},
    {LineBlock::twoPlayerGame, always, [](DosFile* f) { dosPrintf(f, "-COM%1.1d\n", settings.comPort + 1); }},
    {LineBlock::twoPlayerGame, [] { return settings.modemMode == 0; }, [](DosFile* f) { dosPuts(f, "-ANSWER\n"); }},
    {LineBlock::twoPlayerGame, [] { return settings.modemMode == 1; },
     [](DosFile* f) { dosPrintf(f, "-DIAL %s\n", dialNumber); }},
    {LineBlock::twoPlayerGame, [] { return settings.playerNumber != 0; },
     [](DosFile* f) { dosPrintf(f, "-PLAYER%1.1d\n", settings.playerNumber); }},
    {LineBlock::everyGame, [] { return settings.joystick == 0; }, [](DosFile* f) { dosPuts(f, "-NOJOY\n"); }},
    {LineBlock::everyGame, [] { return settings.music == 0; }, [](DosFile* f) { dosPuts(f, "-NOMUSIC\n"); }},
    {LineBlock::everyGame, [] { return settings.sound == 0; }, [](DosFile* f) { dosPuts(f, "-NOSFX\n"); }},
};

// The random modes become a real level, and random mode 2 also draws a
// time limit; only the copy in memory changes, the saved settings keep the
// mode.
void drawRandomLevel() {
    if (settings.warpLevel <= 31) return;
    bool withTimeLimit = settings.warpLevel == 33;
    settings.warpLevel = static_cast<int8_t>(randomBelow(32));
    if (withTimeLimit) settings.timer = static_cast<int16_t>(randomBelow(10));
}

// The user's own parameters go last, piece by piece, so a file of any size
// is copied without holding it whole. Each piece is copied by its length:
// a NUL byte in the file is passed on like any other.
void appendUserParameters(DosFile* response) {
    DosFile* extra = dosOpen("kelv.prm", "rt");
    if (!extra) return;
    stdoutWrite("(adding kelv.prm...)\n");
    char piece[80];
    while (int length = dosReadLine(extra, piece, sizeof piece)) dosWrite(response, piece, static_cast<size_t>(length));
    dosClose(extra);
}

}  // namespace

bool buildResponseFile(int kind) {
    stdoutWrite("Building response file...\n");
    seedRandom(static_cast<uint32_t>(secondsOfDay()));
    DosFile* response = dosCreateReplacing("kelv.drf", "wt");
    if (!response) return false;
    drawRandomLevel();
    bool twoPlayerGame = kind == launchTwoPlayer && settings.twoPlayer != 0;
    for (const ResponseLine& line : responseLines) {
        if (line.block == LineBlock::twoPlayerGame && !twoPlayerGame) continue;
        if (line.holds()) line.write(response);
    }
    appendUserParameters(response);
    // A response file cut short would start the game with half its
    // parameters: it counts as not written, and the old one stays.
    return dosClose(response);
}
