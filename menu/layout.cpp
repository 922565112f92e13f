#include "menu/layout.h"

#include "menu/fields.h"
#include "menu/labels.h"
#include "platform/console.h"
#include "records/settings.h"
#include "ui/markup.h"

static void drawLabels() {
    for (const MenuLabel& label : menuLabels) {
        if (label.twoPlayerOnly) drawMarkup(label.column, label.row, label.text, settings.twoPlayer == 0, 8);
        else drawMarkup(label.column, label.row, label.text, false, 0);
    }
}

// The fields in the order that leaves every mark and dim state right: the
// mode labels overwrite the game-type, modem and Fast marks, which are
// therefore drawn after them.
static void drawFields() {
    redrawField(fieldSinglePlayer + settings.twoPlayer);
    redrawField(fieldSkill1 + settings.skill);
    redrawField(fieldMonsters + settings.monsterMode);
    redrawField(fieldWadsTagged);
    redrawField(fieldLoadGame);
    redrawField(fieldTimer);
    redrawField(fieldTurbo);
    redrawField(fieldJoystick);
    redrawField(fieldMusic);
    redrawField(fieldSound);
    redrawModeFields(twoPlayerLabels);
    redrawModeFields(fastLabel);
    redrawField(fieldCooperative + settings.gameType);
    redrawField(fieldWaitForCall + settings.modemMode);
    redrawField(fieldFast);
    redrawField(fieldWarpLevel);
}

void drawMainMenu() {
    consoleSetCursorShape(CursorShape::hidden);
    drawBox({1, 2, 79, 4}, 15, 1);
    consoleSetForeground(11);
    consoleSetBackground(1);
    printCentered(3, "Morvane 2 for DOOM 2 v1.666");
    drawBox({1, 5, 79, 18}, 15, 1);
    drawBox({1, 19, 79, 23}, 15, 1);
    drawLabels();
    drawFields();
}
