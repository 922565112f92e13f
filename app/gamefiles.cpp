#include "app/gamefiles.h"

#include <cstdio>
#include <cstring>

#include "app/selections.h"
#include "app/startup.h"
#include "platform/dosfiles.h"
#include "platform/process.h"
#include "platform/stdout.h"

// DOS file names hold no control characters. A driver name with one (a
// line break most of all) would add a line of its own to the batch file,
// so it counts as a file that is not there.
static bool isDosFileName(const char* name) {
    for (const char* c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32 || *c == 127) return false;
    return true;
}

static void checkPresent(const char* name) {
    if (!isDosFileName(name) || !dosExists(name)) {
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
