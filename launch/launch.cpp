#include "launch/launch.h"

#include "launch/response.h"
#include "platform/clock.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "platform/stdout.h"
#include "records/selections.h"
#include "records/settings.h"
#include "ui/mouse.h"
#include "ui/palette.h"

static const char* const launchScriptName = "~kelv~.bat";

// The two lines that start the game, or for a two-player game the driver
// program, with the response file and no keyboard input of its own. False
// unless both reached the disk: a batch file cut short must never run.
static bool writeLaunchScript(GameLaunch kind) {
    DosFile* script = dosCreateReplacing(launchScriptName, "wt");
    if (!script) return false;
    dosPuts(script, "@echo off\n");
    dosPrintf(script, "%s @kelv.drf < NUL\n", kind == GameLaunch::twoPlayer ? netDriverName : "doom2.exe");
    return dosClose(script);
}

// Gives the disk and the screen a moment before the game takes over: 200 ms
// from the launch key, with the files written meanwhile.
static const int launchPauseMs = 200;

static void runLaunchScript(int64_t pauseEndsMs) {
    delayUntilMs(pauseEndsMs);
    runCommandLine(launchScriptName);
    // The game may have removed it already.
    if (dosExists(launchScriptName)) dosDelete(launchScriptName);
}

// One and two players: the response file and the batch file, then the game. A file
// that cannot be written is named, and nothing runs.
static void runWithResponseFile(GameLaunch kind, int64_t pauseEndsMs) {
    if (!buildResponseFile(kind)) {
        stdoutWrite("Can't write kelv.drf!\n");
        return;
    }
    if (!writeLaunchScript(kind)) {
        stdoutWrite("Can't write ~kelv~.bat!\n");
        return;
    }
    runLaunchScript(pauseEndsMs);
}

static void comeBackToMenu(bool saved, const Settings& chosen) {
    consoleClear();
    setMenuPalette();
    // The random level and time limit drawn for the game go back to the
    // user's own choices: those saved before the game, or, when they could
    // not be saved, those the menu held then, rather than older ones.
    if (saved) {
        loadSettings();
    } else {
        settings = chosen;
        settings.playerNumber = 0;
    }
}

bool launchGame(GameLaunch kind) {
    if (kind == GameLaunch::twoPlayer && settings.twoPlayer == 0) return false;
    const int64_t pauseEndsMs = clockMs() + launchPauseMs;
    mouseHide();
    // The game runs with the colours the user had before the menu.
    restorePalette();
    consoleSetForeground(7);
    consoleSetBackground(0);
    consoleClear();
    stdoutWrite("Saving configuration...\n");
    bool saved = saveSettings();
    // The game still runs; the line says that its settings will not be
    // there at the next start.
    if (!saved) stdoutWrite("Can't write kelv.dat!\n");
    const Settings chosen = settings;

    if (kind == GameLaunch::gameAlone) runCommandLine("doom2.exe");
    else runWithResponseFile(kind, pauseEndsMs);

    stdoutWrite("\nESC for DOS, any other key to return to Morvane...");
    // An extended key is read whole, so its scan code never reaches the menu.
    int key = keyRead();
    if (key == keyExtended) keyRead();
    // The exit handler puts back the screen, colours and cursor; the settings
    // were saved before the game.
    if (key == keyEscape) exitProgram(0);
    comeBackToMenu(saved, chosen);
    return true;
}
