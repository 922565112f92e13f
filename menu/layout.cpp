#include "menu/layout.h"

#include "app/settings.h"
#include "menu/fields.h"
#include "platform/console.h"
#include "ui/markup.h"

// A fixed label of the menu. The two-player options are greyed out while
// single player is selected.
struct MenuLabel {
    int column, row;
    const char* text;
    bool twoPlayerOnly;
};

static const MenuLabel menuLabels[36] = {
    {3, 6, "~10~Player Mode:", false},
    {3, 7, "~8~( )~14~S~7~ingle Player", false},
    {3, 8, "~8~( )~14~T~7~wo Player", false},
    {6, 9, "~8~( )~14~C~7~ooperative", true},
    {6, 10, "~8~( )~7~D~14~e~7~athmatch", true},
    {6, 11, "~8~( )~7~De~14~a~7~thmatch 2.0", true},
    {3, 13, "~10~Modem Play:", false},
    {3, 14, "~8~( )~7~Wa~14~i~7~t for call", true},
    {3, 15, "~8~( )~14~D~7~ial:", true},
    {3, 16, "~8~( )~7~A~14~l~7~ready Connected", true},
    {3, 17, "   ~7~C~14~O~7~M Port:", true},
    {26, 6, "~10~Skill:", false},
    {26, 7, "~8~( )~14~1~7~-I'm too young to die", false},
    {26, 8, "~8~( )~14~2~7~-Hey, not too rough", false},
    {26, 9, "~8~( )~14~3~7~-Hurt me plenty", false},
    {26, 10, "~8~( )~14~4~7~-Ultra-violence", false},
    {26, 11, "~8~( )~14~5~7~-~12~NIGHTMARE", false},
    {26, 13, "~10~Monsters:", false},
    {26, 14, "~8~( )~14~M~7~onsters", false},
    {26, 15, "~8~( )~14~R~7~espawn", false},
    {26, 17, "~8~( )~14~N~7~o Monsters", false},
    {54, 6, "~10~Level:", false},
    {54, 7, "~14~W~7~arp to:", false},
    {54, 10, "~7~Load ~14~G~7~ame:", false},
    {54, 13, "~10~Special:", false},
    {54, 14, "~14~F6 ~7~Timer:", false},
    {54, 15, "~14~F7 ~7~Turbo:", false},
    {3, 20, "~14~F1~7~ Run 1 Player Game", false},
    {3, 21, "~14~F2~7~ Run 2 Player Game", false},
    {3, 22, "~14~F3~7~ Run DOOM 2 Alone", false},
    {26, 20, "~14~ F4~7~ Load External WAD(s)", false},
    {26, 21, "~14~ F5~7~ Phone List", false},
    {26, 22, "~14~ESC Q~7~uit Morvane", false},
    {54, 20, "~14~ F8 ~7~Joystick ~8~[ ]", false},
    {54, 21, "~14~ F9 ~7~Music    ~8~[ ]", false},
    {54, 22, "~14~F10 ~7~Sound    ~8~[ ]", false},
};

static void drawLabels() {
    for (const MenuLabel& label : menuLabels) {
        if (label.twoPlayerOnly)
            drawMarkup(label.column, label.row, label.text, settings.twoPlayer == 0, 8);
        else
            drawMarkup(label.column, label.row, label.text, 0, 0);
    }
}

// The fields in the order that leaves every mark and dim state right: the
// mode labels overwrite the game-type, modem and Fast marks, which are
// therefore drawn after them.
static void drawFields() {
    redrawField(settings.twoPlayer + 1);
    redrawField(settings.skill + 10);
    redrawField(settings.monsterMode + 15);
    redrawField(20);
    redrawField(22);
    redrawField(23);
    redrawField(24);
    redrawField(25);
    redrawField(26);
    redrawField(27);
    redrawModeFields(1);
    redrawModeFields(2);
    redrawField(settings.gameType + 3);
    redrawField(settings.modemMode + 6);
    redrawField(18);
    redrawField(19);
}

void drawMainMenu() {
    consoleSetCursorShape(CursorShape::hidden);
    drawBox(1, 2, 79, 4, 15, 1);
    consoleSetForeground(11);
    consoleSetBackground(1);
    printCentered(3, "Morvane 2 for DOOM 2 v1.666");
    drawBox(1, 5, 79, 18, 15, 1);
    drawBox(1, 19, 79, 23, 15, 1);
    drawLabels();
    drawFields();
}
