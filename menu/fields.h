// The 27 main-menu fields that can be redrawn one by one.
#pragma once
#include <cstdint>

// The fields' numbers. A radio group's members are consecutive, so the
// member that shows a setting is the group's first plus the setting
// (fieldSkill1 + skill, fieldCooperative + gameType, ...).
enum MenuField {
    fieldSinglePlayer = 1,
    fieldTwoPlayer,
    fieldCooperative,
    fieldDeathmatch,
    fieldDeathmatch2,
    fieldWaitForCall,
    fieldDial,
    fieldAlreadyConnected,
    fieldComPort,
    fieldSkill1,
    fieldSkill2,
    fieldSkill3,
    fieldSkill4,
    fieldSkill5,
    fieldMonsters,
    fieldRespawn,
    fieldNoMonsters,
    fieldFast,
    fieldWarpLevel,
    fieldWadsTagged,
    fieldDialNumber,
    fieldLoadGame,
    fieldTimer,
    fieldTurbo,
    fieldJoystick,
    fieldMusic,
    fieldSound,
};

struct MenuFieldPosition {
    int16_t column, row;
};

extern const MenuFieldPosition fieldPositions[27];  // entry n - 1 for field n
extern const char setMark[];
extern const char clearMark[];

// The setting a check box shows: fast, joystick, music or sound for
// fieldFast, fieldJoystick, fieldMusic and fieldSound (sound for any other
// number).
int8_t& checkBoxSetting(int field);

// Brings field n (1 to 27) up to date on the screen and touches nothing
// else; a number outside 1 to 27 draws nothing. For a radio mark n is drawn
// as the selected member of its group: the caller passes the member that
// matches the setting. The pointer is hidden while it draws.
void redrawField(int n);

// The variants of redrawModeFields.
enum ModeFieldsVariant {
    twoPlayerLabels = 1,  // the labels and values whose colours follow twoPlayer
    fastLabel = 2,        // the Fast box's label, which follows monstersOn
};

// Draws the labels of the variant again by their dim rules (any other
// variant draws nothing). They carry empty brackets, so the caller redraws
// the game-type, modem-mode and Fast marks afterwards.
void redrawModeFields(int variant);
