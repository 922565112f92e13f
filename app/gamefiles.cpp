#include "app/gamefiles.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "platform/dosfiles.h"
#include "platform/process.h"
#include "platform/standins.h"
#include "platform/stdout.h"
#include "platform/text.h"
#include "records/selections.h"

// The check's line fails, with one more line saying why when there is more
// to say, and the start-up ends.
static void failCheck(const std::string& why) {
    stdoutWrite(" [failed!]\n");
    if (!why.empty()) stdoutPrintf("%s\n", why.c_str());
    exitProgram(1);
}

// A driver name with a control character (a line break most of all) is no
// DOS file name: it counts as a file that is not there.
static void checkPresent(const char* name, bool standIn, const std::string& why = "") {
    if (!standIn && !dosExists(name)) failCheck(why);
    stdoutWrite(" [ok!]\n");
}

void checkGameFiles() {
    const GameStandIns& standIns = gameStandIns();
    stdoutWrite("Checking out DOOM2.EXE...");
    // With nothing to run it on, the game is not there to play either.
    if (!standIns.noEngine.empty()) failCheck(standIns.noEngine);
    checkPresent("doom2.exe", standIns.gameAndDriver);
    stdoutPrintf("Checking out %s...", netDriverName);
    checkPresent(netDriverName, standIns.gameAndDriver && dosIsValidName(netDriverName));
    stdoutWrite("Checking out DOOM2.WAD...");
    checkPresent("doom2.wad", standIns.iwad, standIns.noIwad);

    stdoutWrite("Checking out DSG's...");
    copyText(saveSlotTitles[0], "[none]");
    for (int slot = 0; slot < 6; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "doomsav%1d.dsg", slot);
        char* title = saveSlotTitles[slot + 1];
        DosFile* file = dosOpen(name, "rb");
        if (file) {
            std::memset(title, 0, 25);
            dosRead(file, title, 24);
            dosClose(file);
        } else {
            copyText(saveSlotTitles[slot + 1], "[empty slot]");
        }
    }
    stdoutWrite(" [ok!]\n");
    stdoutWrite("Checking out PWAD's... [ok!]\n");
}
