/*
 * Runs the program from its first check to its exit. kelvMain deals with a settings problem and
 * the command line, records the screen, palette and cursor row it found, checks the game files,
 * loads the settings and only then takes over the screen for the menu loop. restoreOnExit puts
 * back what was recorded, so the recording must come before its hook is added.
 */
#include "app/startup.h"

#include <cstring>

#include "app/gamefiles.h"
#include "menu/commands.h"
#include "menu/layout.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/stdout.h"
#include "platform/text.h"
#include "records/selections.h"
#include "records/settings.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/screenrect.h"
#include "ui/speaker.h"

std::string settingsProblem;

static const char* const usageText[] = {
    "\nUsage:\n",
    "KELV [-sername]\n\n",
    "Where [-sername] is the name of the SERSETUP / IPX program you\n",
    "will be using in two player modes.  Also note that the file\n",
    "specified with [-sername] MUST be in the current directory!\n\n",
    "[-sername] defaults to SERSETUP.EXE\n",
};

struct ExitLine {
    int row;
    const char* text;
};

static const ExitLine exitScreen[] = {
    {1, "Morvane 2"},
    {2, "Another quality [Amber Radish] product"},
    {7, "Visit your local grocer to purchace other [Amber Radish] goods!"},
    {8, "and remember- tell 'em Wheat Puffs sent you!"},
    {20, "(key for DOS)"},
};

void resetProgramState() {
    resetRecords();
    settingsProblem.clear();
    std::memset(savedPalette, 0, sizeof savedPalette);
    // Every dialog opens over the main menu.
    dialogBackdrop = drawMainMenu;
}

static void readCommandLine(int argc, char** argv) {
    // The default goes in first, so it stands when no argument is given.
    copyText(netDriverName, "SERSETUP.EXE");
    if (argc < 2) return;
    const char* first = argv[1];
    if (first[0] != '-') {
        for (const char* line : usageText) stdoutWrite(line);
        exitProgram(1);
    }
    // Drops only the dash: "-FOO.EXE" gives "FOO.EXE". Arguments after the first are not looked
    // at.
    copyText(netDriverName, first + 1);
}

void restoreOnExit() {
    mouseHide();
    consoleWholeScreen();
    consoleRestoreRect(1, 1, 80, 25, savedScreen);
    restorePalette();
    consoleMoveTo(1, savedCursorRow);
    consoleSetCursorShape(CursorShape::normal);
}

static void showExitScreen() {
    consoleSetForeground(10);
    consoleSetBackground(0);
    consoleClear();
    for (const ExitLine& line : exitScreen) printCentered(line.row, line.text);
}

void kelvMain(int argc, char** argv) {
    consoleSetDirectVideo(true);
    if (!settingsProblem.empty()) {
        stdoutPrintf("kelv: %s\n", settingsProblem.c_str());
        exitProgram(1);
    }
    readCommandLine(argc, argv);
    // Palette, cursor row and screen are taken before the start-up prints its lines or fades, so
    // they hold what was there before the program.
    readPalette(savedPalette);
    savedCursorRow = static_cast<int16_t>(consoleCursorRow());
    consoleSaveRect(1, 1, 80, 25, savedScreen);
    stdoutWrite("Initializing Morvane II...\n");
    checkGameFiles();
    loadSettings();
    stdoutWrite("\nMorvane II v1.0 BETA\n");
    delayMs(500);
    // Added only now, so an exit from the usage text or a failed file check leaves its message on
    // the screen.
    addExitHook(restoreOnExit);
    // Closing the window ends the run as the normal end does, with nobody
    // left to see the exit screen or press its key.
    setCloseHandler([] { saveSettings(); });
    // The old screen is cleared while the palette is dark, before the menu's colours are set.
    fadeToBlack();
    consoleClear();
    setMenuPalette();
    drawMainMenu();
    sweepTone(Sweep::rising);
    mouseReset();
    mouseMoveTo(1, 1);
    mouseShow();

    // The work is all in mainMenuStep; the loop ends when it returns true.
    while (!mainMenuStep()) {
    }

    sweepTone(Sweep::falling);
    // Saved before the wait for a key, so the settings are already written while the exit screen
    // shows.
    saveSettings();
    mouseHide();
    showExitScreen();
    // Any key ends the program; a normal end reports success to DOS.
    keyRead();
    exitProgram(0);
}
