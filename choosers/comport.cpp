#include "choosers/comport.h"

#include <cstdint>

#include "app/settings.h"
#include "choosers/listwindow.h"
#include "menu/fields.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/screenrect.h"

// COM1 to COM4, one row each from row 6, inside the box (5, 5)-(12, 10).
constexpr int portCount = 4;
constexpr int firstRow = 6;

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

void comPortChooser() {
    // Only a damaged kelv.dat gives a port beyond COM4; COM1 is then the
    // row the highlight starts on.
    int current = settings.comPort >= 0 && settings.comPort < portCount ? settings.comPort : 0;

    mouseHide();
    SavedRect rect = saveScreenRect(5, 5, 13, 11);
    drawBox(5, 5, 12, 10, 7, 1);
    for (int i = 0; i < portCount; ++i) drawComLabel(i, false);
    drawComLabel(current, true);
    mouseShow();

    PickList ports{portCount, drawComLabel, wrappedIndex, comChooserHit};
    if (pickFromList(ports, &current, {keyEnter, keyEscape}) == keyEnter)
        settings.comPort = static_cast<int8_t>(current);

    closeDialog(&rect, 1, [] { redrawField(fieldComPort); });
}
