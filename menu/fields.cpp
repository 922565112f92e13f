#include "menu/fields.h"

#include <cassert>
#include <cstdio>

#include "choosers/comport.h"
#include "choosers/warp.h"
#include "menu/labels.h"
#include "platform/console.h"
#include "records/selections.h"
#include "records/settings.h"
#include "ui/markup.h"
#include "ui/mouse.h"

// clang-format off
const MenuFieldPosition fieldPositions[menuFieldCount] = {
    {4, 7},   {4, 8},   {7, 9},   {7, 10},  {7, 11},  {4, 14},  {4, 15},  {4, 16},  {16, 17},
    {27, 7},  {27, 8},  {27, 9},  {27, 10}, {27, 11}, {27, 14}, {27, 15}, {27, 17}, {30, 16},
    {54, 8},  {54, 17}, {12, 15}, {54, 11}, {64, 14}, {64, 15}, {68, 20}, {68, 21}, {68, 22},
};
// clang-format on

// A radio group's member for a setting counts on from the group's first.
static MenuField memberOf(MenuField first, int setting) { return fieldAt(fieldNumber(first) + setting); }

MenuField playerModeField(int twoPlayer) {
    assert(twoPlayer >= 0 && twoPlayer < 2);
    return memberOf(MenuField::singlePlayer, twoPlayer);
}

MenuField gameTypeField(int gameType) {
    assert(gameType >= 0 && gameType < 3);
    return memberOf(MenuField::cooperative, gameType);
}

MenuField modemModeField(int modemMode) {
    assert(modemMode >= 0 && modemMode < 3);
    return memberOf(MenuField::waitForCall, modemMode);
}

MenuField skillField(int skill) {
    assert(skill >= 0 && skill < 5);
    return memberOf(MenuField::skill1, skill);
}

MenuField monsterModeField(int monsterMode) {
    assert(monsterMode >= 0 && monsterMode < 3);
    return memberOf(MenuField::monsters, monsterMode);
}

static const MenuFieldPosition& positionOf(MenuField field) { return fieldPositions[fieldNumber(field) - 1]; }

const char setMark[] = "~14~\xFE";
const char clearMark[] = " ";

// When an option does not apply in the current state it is greyed out.
enum class DimRule { never, singlePlayer, unlessDialling, unlessDeathmatch, noMonsters };

static bool dimmed(DimRule rule) {
    switch (rule) {
    case DimRule::never: return false;
    case DimRule::singlePlayer: return settings.twoPlayer == 0;
    case DimRule::unlessDialling: return !(settings.twoPlayer == 1 && settings.modemMode == 1);
    case DimRule::unlessDeathmatch: return !(settings.twoPlayer == 1 && settings.gameType != 0);
    case DimRule::noMonsters: return settings.monstersOn == 0;
    }
    return false;
}

enum class FieldKind { radio, check, value };

struct FieldRule {
    FieldKind kind;
    DimRule dim;
};

// Entry n - 1 for field n.
static const FieldRule fieldRules[menuFieldCount] = {
    {FieldKind::radio, DimRule::never},             // 1 single player
    {FieldKind::radio, DimRule::never},             // 2 two player
    {FieldKind::radio, DimRule::singlePlayer},      // 3 cooperative
    {FieldKind::radio, DimRule::singlePlayer},      // 4 deathmatch
    {FieldKind::radio, DimRule::singlePlayer},      // 5 deathmatch 2.0
    {FieldKind::radio, DimRule::singlePlayer},      // 6 wait for call
    {FieldKind::radio, DimRule::singlePlayer},      // 7 dial
    {FieldKind::radio, DimRule::singlePlayer},      // 8 already connected
    {FieldKind::value, DimRule::never},             // 9 COM port
    {FieldKind::radio, DimRule::never},             // 10 skill 1
    {FieldKind::radio, DimRule::never},             // 11 skill 2
    {FieldKind::radio, DimRule::never},             // 12 skill 3
    {FieldKind::radio, DimRule::never},             // 13 skill 4
    {FieldKind::radio, DimRule::never},             // 14 skill 5
    {FieldKind::radio, DimRule::never},             // 15 monsters
    {FieldKind::radio, DimRule::never},             // 16 respawn
    {FieldKind::radio, DimRule::never},             // 17 no monsters
    {FieldKind::check, DimRule::noMonsters},        // 18 fast
    {FieldKind::value, DimRule::never},             // 19 warp level
    {FieldKind::value, DimRule::never},             // 20 WADs tagged
    {FieldKind::value, DimRule::unlessDialling},    // 21 dial number
    {FieldKind::value, DimRule::never},             // 22 load game
    {FieldKind::value, DimRule::unlessDeathmatch},  // 23 timer
    {FieldKind::value, DimRule::never},             // 24 turbo
    {FieldKind::check, DimRule::never},             // 25 joystick
    {FieldKind::check, DimRule::never},             // 26 music
    {FieldKind::check, DimRule::never},             // 27 sound
};

// A radio group's members, and the labels that must be redrawn with it
// because their colours follow its choice (0 for none).
struct RadioGroup {
    MenuField first, last;
    int modeVariant;
};

// clang-format off
static const RadioGroup radioGroups[] = {
    {MenuField::singlePlayer, MenuField::twoPlayer, twoPlayerLabels},
    {MenuField::cooperative, MenuField::deathmatch2, 0},
    {MenuField::waitForCall, MenuField::alreadyConnected, 0},
    {MenuField::skill1, MenuField::skill5, 0},
    {MenuField::monsters, MenuField::noMonsters, fastLabel},
};
// clang-format on

static const RadioGroup& groupOf(MenuField field) {
    for (const RadioGroup& group : radioGroups)
        if (field >= group.first && field <= group.last) return group;
    return radioGroups[0];
}

int8_t& checkBoxSetting(MenuField field) {
    switch (field) {
    case MenuField::fast: return settings.fast;
    case MenuField::joystick: return settings.joystick;
    case MenuField::music: return settings.music;
    default: return settings.sound;
    }
}

// The markup text of a value field other than the warp level. The settings
// are in range from the moment they are loaded (loadSettings), and the
// selections are only ever set in range.
static void formatValue(MenuField field, char* text, size_t size) {
    assert(settings.comPort >= 0 && settings.comPort < 4);
    assert(loadSlot >= 0 && loadSlot < 7);
    switch (field) {
    case MenuField::comPort: std::snprintf(text, size, "%s", comPortLabels[settings.comPort]); break;
    case MenuField::wadsTagged: std::snprintf(text, size, "~7~WAD(s) tagged: ~14~%2d", taggedCount); break;
    case MenuField::dialNumber: std::snprintf(text, size, "~14~%-13.13s", dialNumber); break;
    case MenuField::loadGame: std::snprintf(text, size, "~14~%-24.24s", saveSlotTitles[loadSlot]); break;
    case MenuField::timer:
    case MenuField::turbo: {
        // Zero means "off" and shows as blanks.
        int value = field == MenuField::timer ? settings.timer : settings.turbo;
        if (value != 0) std::snprintf(text, size, "~14~%3d", value);
        else std::snprintf(text, size, "~14~%3s", "");
        break;
    }
    default: text[0] = 0; break;
    }
}

// The dial number and the saved-game title come from the user's files; a
// "~" in them can make a marker and show fewer cells than the field holds.
// The rest of the field is then blanked, so no part of an earlier, longer
// value stays behind.
static int userTextWidth(MenuField field) {
    return field == MenuField::dialNumber ? 13 : field == MenuField::loadGame ? 24 : 0;
}

static void drawFieldText(MenuField field, int column, int row, const char* text, bool dim, int dimColour) {
    drawMarkup(column, row, text, dim, dimColour);
    int end = column + userTextWidth(field);
    while (userTextWidth(field) && consoleCursorRow() == row && consoleCursorColumn() < end) consoleWriteChar(' ');
}

static void drawAtField(MenuField field, const char* text, bool dim, int dimColour) {
    const MenuFieldPosition& at = positionOf(field);
    drawFieldText(field, at.column, at.row, text, dim, dimColour);
}

static void drawRadio(MenuField field, const FieldRule& rule) {
    const RadioGroup& group = groupOf(field);
    for (int member = fieldNumber(group.first); member <= fieldNumber(group.last); ++member)
        drawAtField(fieldAt(member), clearMark, false, 0);
    if (group.modeVariant != 0) redrawModeFields(group.modeVariant);
    drawAtField(field, setMark, dimmed(rule.dim), 8);
}

static void drawValue(MenuField field, const FieldRule& rule) {
    int dimColour = rule.dim == DimRule::never ? 0 : 8;
    if (field == MenuField::warpLevel) {
        // A shorter title must not leave the end of a longer one behind.
        const MenuFieldPosition& at = positionOf(field);
        consoleMoveTo(at.column, at.row);
        consolePrintf("%24s", "");
        assert(settings.warpLevel >= 0 && settings.warpLevel < 34);
        drawAtField(field, levelTitles[settings.warpLevel], dimmed(rule.dim), dimColour);
        return;
    }
    char text[48];
    formatValue(field, text, sizeof text);
    drawAtField(field, text, dimmed(rule.dim), dimColour);
}

void redrawField(MenuField field) {
    int n = fieldNumber(field);
    if (n < 1 || n > menuFieldCount) return;
    const FieldRule& rule = fieldRules[n - 1];
    mouseHide();
    switch (rule.kind) {
    case FieldKind::radio: drawRadio(field, rule); break;
    case FieldKind::check:
        drawAtField(field, checkBoxSetting(field) != 0 ? setMark : clearMark, dimmed(rule.dim), 8);
        break;
    case FieldKind::value: drawValue(field, rule); break;
    }
    mouseShow();
}

// The labels whose colours follow the player mode and the game type: a
// fixed label of the menu, or a field's value at the field's own place.
struct ModeLabel {
    int label;        // MenuLabelNumber, 0 for a field
    MenuField field;  // unused for a label
    DimRule dim;
};

// clang-format off
static const ModeLabel playerModeLabels[] = {
    {labelCooperative, {}, DimRule::singlePlayer},
    {labelDeathmatch, {}, DimRule::singlePlayer},
    {labelDeathmatch2, {}, DimRule::singlePlayer},
    {labelWaitForCall, {}, DimRule::singlePlayer},
    {labelDial, {}, DimRule::singlePlayer},
    {labelAlreadyConnected, {}, DimRule::singlePlayer},
    {labelComPort, {}, DimRule::singlePlayer},
    {0, MenuField::comPort, DimRule::singlePlayer},
    {labelTimer, {}, DimRule::unlessDeathmatch},
    {0, MenuField::dialNumber, DimRule::unlessDialling},
    {0, MenuField::timer, DimRule::unlessDeathmatch},
    {labelRunTwoPlayer, {}, DimRule::singlePlayer},
};
// clang-format on

static void drawModeLabel(const ModeLabel& label) {
    if (label.label) {
        const MenuLabel& fixed = menuLabel(label.label);
        drawMarkup(fixed.column, fixed.row, fixed.text, dimmed(label.dim), 8);
        return;
    }
    char text[48];
    formatValue(label.field, text, sizeof text);
    const MenuFieldPosition& at = positionOf(label.field);
    drawFieldText(label.field, at.column, at.row, text, dimmed(label.dim), 8);
}

// The Fast box's label; the menu's fixed labels leave its row to it.
static const char fastLabelText[] = "   ~8~[ ]~14~F~7~ast";

void redrawModeFields(int variant) {
    if (variant == twoPlayerLabels)
        for (const ModeLabel& label : playerModeLabels) drawModeLabel(label);
    else if (variant == fastLabel) drawMarkup(26, 16, fastLabelText, dimmed(DimRule::noMonsters), 8);
}
