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
    redrawField(playerModeField(settings.twoPlayer));
    redrawField(skillField(settings.skill));
    redrawField(monsterModeField(settings.monsterMode));
    redrawField(MenuField::wadsTagged);
    redrawField(MenuField::loadGame);
    redrawField(MenuField::timer);
    redrawField(MenuField::turbo);
    redrawField(MenuField::joystick);
    redrawField(MenuField::music);
    redrawField(MenuField::sound);
    redrawModeFields(twoPlayerLabels);
    redrawModeFields(fastLabel);
    redrawField(gameTypeField(settings.gameType));
    redrawField(modemModeField(settings.modemMode));
    redrawField(MenuField::fast);
    redrawField(MenuField::warpLevel);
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
