/*
 * Carries out main menu keys by table lookup. mainMenuStep takes one key from pollKey and hands it
 * to runCommand with one of two tables: ordinary keys by character, extended keys by scan code.
 * The entry found names a condition on the current settings, a function and its argument. Those
 * functions change the shared settings or loadSlot, or open a chooser or launch the game, and then
 * redraw the menu fields concerned. The caller repeats the step until it returns true.
 */
#include "menu/commands.h"

#include "choosers/comport.h"
#include "choosers/phonelist.h"
#include "choosers/savegame.h"
#include "choosers/wadtag.h"
#include "choosers/warp.h"
#include "launch/launch.h"
#include "menu/fields.h"
#include "menu/hitmap.h"
#include "menu/layout.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/speaker.h"
#include "records/selections.h"
#include "records/settings.h"
#include "ui/mouse.h"
#include "ui/polling.h"
#include "ui/speaker.h"
#include "ui/valuebox.h"

// What must hold for a command to act; when it does not, the command does
// nothing and makes no sound.
enum class Condition { none, twoPlayer, monsters, twoPlayerDeathmatch };

static bool holds(Condition condition) {
    switch (condition) {
    case Condition::none: return true;
    case Condition::twoPlayer: return settings.twoPlayer != 0;
    case Condition::monsters: return settings.monstersOn != 0;
    // Game type 0 fails here even with two players, in keeping with the response file, which
    // writes a time limit for types 1 and 2 only.
    case Condition::twoPlayerDeathmatch: return settings.twoPlayer != 0 && settings.gameType != 0;
    }
    return false;
}

// A key of the menu: what it does with its value when its condition holds
// (nothing for the keys that only end the menu), and what is redrawn
// afterwards whether it held or not.
struct MenuCommand {
    // An upper-case character or key code in ordinaryCommands, a scan code in extendedCommands;
    // the two number ranges are kept apart by the separate tables.
    int key;
    Condition condition;
    void (*run)(int value);
    int value;
    void (*always)();
};

// Any non-zero value becomes 0, so the result is 0 or 1 whatever was stored before.
static int8_t toggled(int8_t value) { return value == 0 ? 1 : 0; }

// Skills count from 0: key "3" stores 2, and the response file adds 1 again to write 3.
static void selectSkill(int skill) {
    settings.skill = static_cast<int8_t>(skill);
    redrawField(skillField(skill));
}

static void selectPlayerMode(int twoPlayer) {
    settings.twoPlayer = static_cast<int16_t>(twoPlayer);
    redrawField(playerModeField(twoPlayer));
}

static void selectGameType(int gameType) {
    settings.gameType = static_cast<int8_t>(gameType);
    redrawField(gameTypeField(gameType));
}

static void redrawPlayerModeLabels() { redrawModeFields(twoPlayerLabels); }

// Mode 0 gives the response file its answer line, mode 1 its dial line, and mode 2 neither.
static void selectModemMode(int modemMode) {
    settings.modemMode = static_cast<int8_t>(modemMode);
    redrawField(modemModeField(modemMode));
    // Dialling needs a number, so the phone list opens at once.
    if (modemMode == 1) readPhoneList();
    redrawField(MenuField::dialNumber);
}

void chooseComPort() {
    settings.comPort = static_cast<int8_t>(comPortChooser(settings.comPort));
    redrawField(MenuField::comPort);
}

static void selectMonsterMode(int monsterMode) {
    // Modes 0 and 1 give 1, mode 2 gives 0. Both fields must change together: the F key's
    // condition reads monstersOn, while the response file tests monsterMode. The fast setting
    // keeps its value meanwhile.
    settings.monstersOn = monsterMode != 2 ? 1 : 0;
    settings.monsterMode = static_cast<int8_t>(monsterMode);
    redrawField(monsterModeField(monsterMode));
}

static void toggleFast(int) { settings.fast = toggled(settings.fast); }

static void redrawFast() { redrawField(MenuField::fast); }

void chooseWarpLevel() {
    // After ESC the chooser returns the level it was given, so storing the result unconditionally
    // is harmless.
    settings.warpLevel = static_cast<int8_t>(warpChooser(settings.warpLevel));
    redrawField(MenuField::warpLevel);
}

static void chooseSavedGame(int) {
    loadSlot = static_cast<int16_t>(saveGameChooser());
    redrawField(MenuField::loadGame);
}

// Letters stand in upper case because mainMenuStep converts the key before the lookup. ESC and Q
// do nothing here, but need their entries: without them runCommand would return false and leaving
// the menu would beep.
static const MenuCommand ordinaryCommands[] = {
    {keyEscape, Condition::none, nullptr, 0, nullptr},
    {'Q', Condition::none, nullptr, 0, nullptr},
    {'1', Condition::none, selectSkill, 0, nullptr},
    {'2', Condition::none, selectSkill, 1, nullptr},
    {'3', Condition::none, selectSkill, 2, nullptr},
    {'4', Condition::none, selectSkill, 3, nullptr},
    {'5', Condition::none, selectSkill, 4, nullptr},
    {'S', Condition::none, selectPlayerMode, 0, nullptr},
    {'T', Condition::none, selectPlayerMode, 1, nullptr},
    {'C', Condition::twoPlayer, selectGameType, 0, redrawPlayerModeLabels},
    {'E', Condition::twoPlayer, selectGameType, 1, redrawPlayerModeLabels},
    {'A', Condition::twoPlayer, selectGameType, 2, redrawPlayerModeLabels},
    {'I', Condition::twoPlayer, selectModemMode, 0, nullptr},
    {'D', Condition::twoPlayer, selectModemMode, 1, nullptr},
    {'L', Condition::twoPlayer, selectModemMode, 2, nullptr},
    {'O', Condition::twoPlayer, [](int) { chooseComPort(); }, 0, nullptr},
    {'M', Condition::none, selectMonsterMode, 0, nullptr},
    {'R', Condition::none, selectMonsterMode, 1, nullptr},
    {'N', Condition::none, selectMonsterMode, 2, nullptr},
    {'F', Condition::monsters, toggleFast, 0, redrawFast},
    {'W', Condition::none, [](int) { chooseWarpLevel(); }, 0, nullptr},
    {'G', Condition::none, chooseSavedGame, 0, nullptr},
};

void launchFromMenu(GameLaunch kind) {
    // A refused launch has left the screen alone. After a real one the screen is cleared and the
    // pointer hidden, so the menu is painted before the pointer is shown again.
    if (!launchGame(kind)) return;
    drawMainMenu();
    mouseReset();
    mouseMoveTo(1, 1);
    mouseShow();
}

static void launchOfKind(int kind) { launchFromMenu(static_cast<GameLaunch>(kind)); }

static void tagWadFiles(int) {
    scanWadFiles();
    redrawField(MenuField::wadsTagged);
}

static void pickPhoneNumber(int) {
    readPhoneList();
    redrawField(MenuField::dialNumber);
}

static void enterTimer(int) {
    editTimerValue(settings.timer);
    redrawField(MenuField::timer);
}

static void enterTurbo(int) {
    editTurboValue(settings.turbo);
    redrawField(MenuField::turbo);
}

// F8, F9 and F10 each switch the setting that one check box shows.
static void toggleSwitch(int number) {
    // The table can pass only an int, so the field travels as its number and is turned back here.
    MenuField field = fieldAt(number);
    // This must stay a reference, or the toggle would change a copy and not the setting.
    int8_t& value = checkBoxSetting(field);
    value = toggled(value);
    redrawField(field);
}

static void forcePlayerNumber(int n) { setPlayerNumber(n); }

// F2 carries no condition because launchGame itself refuses it in single player. The entries
// scanAlt1 + 1 and + 2 rely on the digit keys having consecutive scan codes.
static const MenuCommand extendedCommands[] = {
    {scanF1, Condition::none, launchOfKind, static_cast<int>(GameLaunch::onePlayer), nullptr},
    {scanF2, Condition::none, launchOfKind, static_cast<int>(GameLaunch::twoPlayer), nullptr},
    {scanF3, Condition::none, launchOfKind, static_cast<int>(GameLaunch::gameAlone), nullptr},
    {scanF4, Condition::none, tagWadFiles, 0, nullptr},
    {scanF5, Condition::none, pickPhoneNumber, 0, nullptr},
    {scanF6, Condition::twoPlayerDeathmatch, enterTimer, 0, nullptr},
    {scanF7, Condition::none, enterTurbo, 0, nullptr},
    {scanF8, Condition::none, toggleSwitch, fieldNumber(MenuField::joystick), nullptr},
    {scanF9, Condition::none, toggleSwitch, fieldNumber(MenuField::music), nullptr},
    {scanF10, Condition::none, toggleSwitch, fieldNumber(MenuField::sound), nullptr},
    {scanAlt1, Condition::none, forcePlayerNumber, 1, nullptr},
    {scanAlt1 + 1, Condition::none, forcePlayerNumber, 2, nullptr},
    {scanAlt1 + 2, Condition::none, forcePlayerNumber, 3, nullptr},
    {scanAlt4, Condition::none, forcePlayerNumber, 4, nullptr},
};

// Carries out the key's command; false when the table has none for it.
template <int N>
static bool runCommand(const MenuCommand (&table)[N], int key) {
    // The first match ends the search, so a second entry for the same key would never run.
    for (const MenuCommand& command : table) {
        if (command.key != key) continue;
        // A failed condition still counts as a key found, which is why such a key stays silent.
        if (command.run && holds(command.condition)) command.run(command.value);
        if (command.always) command.always();
        return true;
    }
    return false;
}

bool mainMenuStep() {
    PolledKey key = pollKey(mainMenuPolling, menuHitTest);
    int code = keyUpper(key.code);
    if (code != keyExtended) {
        if (!runCommand(ordinaryCommands, code)) errorBeep();
    } else {
        // The result is ignored: an extended key without an entry makes no sound, unlike an
        // unknown ordinary key.
        runCommand(extendedCommands, key.scan);
    }
    // The mode labels leave empty brackets where the game-type, modem and
    // Fast marks go; every pass puts them back.
    redrawField(gameTypeField(settings.gameType));
    redrawField(modemModeField(settings.modemMode));
    redrawField(MenuField::fast);
    return code == keyEscape || code == 'Q';
}

// Sounds n short tones as confirmation, each 50 ms after a 50 ms pause, and returns only when they
// are done: n = 3 takes about 300 ms. With n = 0 there is no sound, and the stored 0 keeps the
// player line out of the response file.
void setPlayerNumber(int n) {
    for (int i = 0; i < n; ++i) {
        delayMs(50);
        speakerTone(2000);
        delayMs(50);
        speakerOff();
    }
    settings.playerNumber = static_cast<int16_t>(n);
}
