#include "choosers/savegame.h"

#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "records/selections.h"
#include "ui/listwindow.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/screenrect.h"

// Row 0 "[none]" and slots 0 to 5, from row 6 inside the box (5, 5)-(34, 13).
constexpr int rowCount = 7;
constexpr int firstRow = 6;

// The title the start-up checks give a slot without a saved game; a game
// saved under a title that begins with it counts as empty too.
static const char emptySlotTitle[] = "[empty slot]";

// One row at its place in the current colours.
static void writeSaveTitle(int row) {
    consoleMoveTo(7, firstRow + row);
    consolePrintf(" %-24s ", saveSlotTitles[row]);
}

void drawSaveTitle(int row, bool highlighted) {
    if (row < 0 || row >= rowCount) return;
    mouseHide();
    setListRowColours(highlighted);
    writeSaveTitle(row);
    mouseShow();
}

void saveChooserHit(int x, int y, int* row) {
    PointerCell cell = cellUnderPointer(x, y);
    int listRow = cell.row - firstRow;
    // The band reaches past the box's right edge, to column 51.
    if (cell.column < 7 || cell.column > 51 || listRow < 0 || listRow >= rowCount) return;
    *row = listRow;
    keyPushBack(keyEnter);
}

int saveGameChooser() {
    int result = loadSlot;
    int current = loadSlot >= 0 && loadSlot < rowCount ? loadSlot : 0;

    mouseHide();
    SavedRect rect = openBox({5, 5, 34, 13}, 7, 1);
    for (int i = 0; i < rowCount; ++i) writeSaveTitle(i);
    drawSaveTitle(current, true);
    mouseShow();

    PickList slots{rowCount, drawSaveTitle, wrappedIndex, saveChooserHit};
    if (pickFromList(slots, &current, {keyEnter, keyEscape}) == keyEnter) {
        bool empty = std::strncmp(saveSlotTitles[current], emptySlotTitle, std::strlen(emptySlotTitle)) == 0;
        result = empty ? 0 : current;
    }

    closeDialog(&rect, 1);
    return result;
}
