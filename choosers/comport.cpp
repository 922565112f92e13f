#include "choosers/comport.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/listwindow.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/screenrect.h"

// COM1 to COM4, one row each from row 6, inside the box (5, 5)-(12, 10).
constexpr int portCount = 4;
constexpr int firstRow = 6;

const char* const comPortLabels[portCount] = {"~7~COM1", "~7~COM2", "~7~COM3", "~7~COM4"};

void drawComLabel(int index, bool highlighted) {
    if (index < 0 || index >= portCount) return;
    consoleSetBackground(highlighted ? 7 : 1);
    drawMarkup(7, firstRow + index, comPortLabels[index], highlighted, 0);
}

void comChooserHit(int x, int y, int* index) {
    PointerCell cell = cellUnderPointer(x, y);
    int r = cell.row - firstRow;
    // The inside of the box: a click on its frame picks nothing.
    if (r < 0 || r >= portCount || cell.column < 6 || cell.column > 11) return;
    *index = r;
    keyPushBack(keyEnter);
}

int comPortChooser(int port) {
    // Only a damaged kelv.dat gives a port beyond COM4; COM1 is then the
    // row the highlight starts on.
    int current = port >= 0 && port < portCount ? port : 0;

    mouseHide();
    SavedRect rect = openBox({5, 5, 12, 10}, 7, 1);
    for (int i = 0; i < portCount; ++i) drawComLabel(i, false);
    drawComLabel(current, true);
    mouseShow();

    PickList ports{portCount, drawComLabel, wrappedIndex, comChooserHit};
    if (pickFromList(ports, &current, {keyEnter, keyEscape}) == keyEnter) port = current;

    closeDialog(&rect, 1);
    return port;
}
