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
#include "responsefile/lines.h"

namespace {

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

// The names after -FILE, each followed by a blank.
std::string taggedFiles() {
    const std::shared_ptr<const DirectoryNames> directory = dosDirectoryNames(dosDirectory());
    const std::vector<ShortName>& files = directory->files;
    std::string names, name;
    for (int i = 0; i < wadCount && i < wadListSize; ++i)
        if (wadList[i].tagged && currentName(wadList[i], files, name)) names += name + " ";
    return names;
}

bool deathmatch() { return settings.gameType == 1 || settings.gameType == 2; }

// Whether the game is given the line, and what follows its word.
bool lineValue(ResponseWord name, std::string& value) {
    switch (name) {
    case ResponseWord::loadGame: value = std::to_string(loadSlot - 1); return loadSlot != 0;
    case ResponseWord::warp: value = std::to_string(settings.warpLevel + 1); return true;
    case ResponseWord::skill: value = std::to_string(settings.skill + 1); return true;
    case ResponseWord::respawn: return settings.monsterMode == 1;
    case ResponseWord::noMonsters: return settings.monsterMode == 2;
    case ResponseWord::fast: return settings.fast != 0 && settings.monsterMode != 2;
    case ResponseWord::turbo: value = std::to_string(settings.turbo); return settings.turbo != 0;
    case ResponseWord::file:
        if (taggedCount == 0) return false;
        value = taggedFiles();
        return true;
    case ResponseWord::altDeath: return settings.gameType == 2;
    case ResponseWord::deathmatch: return deathmatch();
    case ResponseWord::timer: value = std::to_string(settings.timer); return deathmatch() && settings.timer != 0;
    case ResponseWord::com: value = std::to_string(settings.comPort + 1); return true;
    case ResponseWord::answer: return settings.modemMode == 0;
    case ResponseWord::dial: value = dialNumber; return settings.modemMode == 1;
    case ResponseWord::player: value = std::to_string(settings.playerNumber); return settings.playerNumber != 0;
    case ResponseWord::noJoy: return settings.joystick == 0;
    case ResponseWord::noMusic: return settings.music == 0;
    case ResponseWord::noSfx: return settings.sound == 0;
    }
    return false;
}

void writeLine(DosFile* file, const ResponseLine& line, const std::string& value) {
    dosPuts(file, line.word);
    if (line.shape == ResponseShape::number || line.shape == ResponseShape::rest) dosPuts(file, " ");
    if (line.shape != ResponseShape::bare) dosPuts(file, value.c_str());
    dosPuts(file, "\n");
}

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

bool buildResponseFile(GameLaunch kind) {
    stdoutWrite("Building response file...\n");
    seedRandom(static_cast<uint32_t>(secondsOfDay()));
    DosFile* response = dosCreateReplacing("kelv.drf", "wt");
    if (!response) return false;
    drawRandomLevel();
    bool twoPlayerGame = kind == GameLaunch::twoPlayer && settings.twoPlayer != 0;
    for (const ResponseLine& line : responseLines) {
        if (line.twoPlayer && !twoPlayerGame) continue;
        std::string value;
        if (lineValue(line.name, value)) writeLine(response, line, value);
    }
    appendUserParameters(response);
    // A response file cut short would start the game with half its
    // parameters: it counts as not written, and the old one stays.
    return dosClose(response);
}
