#include "choosers/savegame.h"

#include <cstring>

#include "app/selections.h"
#include "choosers/dialogrect.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "ui/markup.h"
#include "ui/mouse.h"

// Row 0 "[none]" and slots 0 to 5, from row 6 inside the box (5, 5)-(34, 13).
constexpr int rowCount = 7;
constexpr int firstRow = 6;

// The title the start-up checks give a slot without a saved game; a game
// saved under a title that begins with it counts as empty too.
static const char emptySlotTitle[] = "[empty slot]";

void drawSaveTitle(int row, int highlighted) {
    if (row < 0 || row >= rowCount) return;
    mouseHide();
    consoleSetForeground(highlighted ? 0 : 7);
    consoleSetBackground(highlighted ? 7 : 1);
    consoleMoveTo(7, firstRow + row);
    consolePrintf(" %-24s ", saveSlotTitles[row]);
    mouseShow();
}

void saveChooserHit(int x, int y, int* row) {
    int column = x / 8 + 1;
    int listRow = y / 8 - 5;
    // The band reaches past the box's right edge, to column 51.
    if (column < 7 || column > 51 || listRow < 0 || listRow >= rowCount) return;
    *row = listRow;
    keyPushBack('\r');
}

static int saveHitMap(int x, int y, void* context) {
    saveChooserHit(x, y, static_cast<int*>(context));
    return 0;
}

int saveGameChooser() {
    int result = loadSlot;
    int current = loadSlot >= 0 && loadSlot < rowCount ? loadSlot : 0;

    mouseHide();
    SavedRect rect = saveScreenRect(5, 5, 35, 14);
    drawBox(5, 5, 34, 13, 7, 1);
    for (int i = 0; i < rowCount; ++i) {
        consoleMoveTo(7, firstRow + i);
        consolePrintf(" %-24s ", saveSlotTitles[i]);
    }
    drawSaveTitle(current, 1);
    mouseShow();

    bool done = false;
    while (!done) {
        PolledKey key = pollKey(dialogPolling, saveHitMap, &current);
        if (key.code == 0) {
            drawSaveTitle(current, 0);
            if (key.scan == 72) current = (current + rowCount - 1) % rowCount;
            if (key.scan == 80) current = (current + 1) % rowCount;
            drawSaveTitle(current, 1);
            continue;
        }
        int code = keyUpper(key.code);
        if (code == '\r') {
            bool empty = std::strncmp(saveSlotTitles[current], emptySlotTitle, std::strlen(emptySlotTitle)) == 0;
            result = empty ? 0 : current;
            done = true;
        } else if (code == 27) {
            done = true;
        }
    }

    mouseHide();
    consoleSetBackground(1);
    restoreOrRepaint(&rect, 1);
    mouseShow();
    return result;
}
