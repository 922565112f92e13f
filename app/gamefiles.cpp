#include "app/gamefiles.h"

#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "platform/dosfiles.h"
#include "platform/process.h"
#include "platform/stdout.h"
#include "records/selections.h"

// A driver name with a control character (a line break most of all) is no
// DOS file name: it counts as a file that is not there.
static void checkPresent(const char* name) {
    if (!dosExists(name)) {
        stdoutWrite(" [failed!]\n");
        exitProgram(1);
    }
    stdoutWrite(" [ok!]\n");
}

void checkGameFiles() {
    stdoutWrite("Checking out DOOM2.EXE...");
    checkPresent("doom2.exe");
    stdoutPrintf("Checking out %s...", netDriverName);
    checkPresent(netDriverName);
    stdoutWrite("Checking out DOOM2.WAD...");
    checkPresent("doom2.wad");

    stdoutWrite("Checking out DSG's...");
    std::strcpy(saveSlotTitles[0], "[none]");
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
            std::strcpy(title, "[empty slot]");
        }
    }
    stdoutWrite(" [ok!]\n");
    stdoutWrite("Checking out PWAD's... [ok!]\n");
}
