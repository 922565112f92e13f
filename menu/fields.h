// The 27 main-menu fields that can be redrawn one by one.
#pragma once
#include <cstdint>

// The fields, numbered 1 to 27 in the order of fieldPositions. A radio
// group's members are consecutive; skillField and its kind name the member
// that shows a setting.
enum class MenuField {
    singlePlayer = 1,
    twoPlayer,
    cooperative,
    deathmatch,
    deathmatch2,
    waitForCall,
    dial,
    alreadyConnected,
    comPort,
    skill1,
    skill2,
    skill3,
    skill4,
    skill5,
    monsters,
    respawn,
    noMonsters,
    fast,
    warpLevel,
    wadsTagged,
    dialNumber,
    loadGame,
    timer,
    turbo,
    joystick,
    music,
    sound,
};

constexpr int menuFieldCount = 27;

constexpr int fieldNumber(MenuField field) { return static_cast<int>(field); }

// The field numbered n. Nothing is checked: a number outside 1 to 27 names
// no field, and redrawField draws nothing for it.
constexpr MenuField fieldAt(int n) { return static_cast<MenuField>(n); }

// The radio mark that shows a setting; each asserts the setting's range.
MenuField playerModeField(int twoPlayer);     // 0 or 1
MenuField gameTypeField(int gameType);        // 0 to 2
MenuField modemModeField(int modemMode);      // 0 to 2
MenuField skillField(int skill);              // 0 to 4
MenuField monsterModeField(int monsterMode);  // 0 to 2

struct MenuFieldPosition {
    int16_t column, row;
};

extern const MenuFieldPosition fieldPositions[menuFieldCount];  // entry n - 1 for field n
extern const char setMark[];
extern const char clearMark[];

// The setting a check box shows: fast, joystick, music or sound for
// MenuField::fast, joystick, music and sound (sound for any other field).
int8_t& checkBoxSetting(MenuField field);

// Brings the field up to date on the screen and touches nothing else; a
// value outside 1 to 27 (see fieldAt) draws nothing. A radio mark is drawn
// as the selected member of its group: the caller passes the member that
// matches the setting. The pointer is hidden while it draws.
void redrawField(MenuField field);

// The variants of redrawModeFields.
enum ModeFieldsVariant {
    twoPlayerLabels = 1,  // the labels and values whose colours follow twoPlayer
    fastLabel = 2,        // the Fast box's label, which follows monstersOn
};

// Draws the labels of the variant again by their dim rules (any other
// variant draws nothing). They carry empty brackets, so the caller redraws
// the game-type, modem-mode and Fast marks afterwards.
void redrawModeFields(int variant);
