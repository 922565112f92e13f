#include "choosers/warp.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/listwindow.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/screenrect.h"

// The 32 levels stand in two columns of 16 rows; the two random modes
// (warpLevel 32 and 33) have a box of their own beside them.
constexpr int levelCount = 32;
constexpr int columnLength = 16;
constexpr int firstRow = 6;
constexpr int randomMode1 = 32;
constexpr int randomMode2 = 33;

// clang-format off
const char* const levelTitles[34] = {
    "~2~01 - Entryway",
    "~2~02 - Underhalls",
    "~2~03 - The Gauntlet",
    "~2~04 - The Focus",
    "~2~05 - The Waste Tunnles",
    "~2~06 - The Crusher",
    "~2~07 - Dead Simple",
    "~2~08 - Tricks and Traps",
    "~2~09 - The Pit",
    "~2~10 - Refueling Base",
    "~2~11 - Circle of Death",
    "~3~12 - The Factory",
    "~3~13 - Downtown",
    "~3~14 - The Inmost Dens",
    "~3~15 - Industrial Zone",
    "~3~16 - Suburbs",
    "~3~17 - Tenaments",
    "~3~18 - The Courtyard",
    "~3~19 - The Citadel",
    "~3~20 - Gotcha!",
    "~4~21 - Nirvana",
    "~4~22 - The Catacombs",
    "~4~23 - Barrels O' Fun",
    "~4~24 - The Chasm",
    "~4~25 - Bloodfalls",
    "~4~26 - The Abandoned Mines",
    "~4~27 - Monster Condo",
    "~4~28 - The Spirit World",
    "~4~29 - The Living End",
    "~4~30 - Icon of Sin",
    "~5~31 - Wolfenstein",
    "~5~32 - Grosse",
    "~9~Random mode 1",
    "~9~Random mode 2",
};
// clang-format on

static const char* const randomLabels[2] = {"~7~Random ~14~1", "~7~Random ~14~2"};

// What a left click at a cell picks. A title band covers the whole width
// of its column, also right of a short title; firstIndex -1 leaves the
// highlight where it is.
struct WarpTarget {
    int16_t left, right, top, bottom;
    int16_t firstIndex;  // index of the band's top row
    char key;
};

static const WarpTarget warpTargets[] = {
    {7, 29, 6, 21, 0, keyEnter},    // MAP01 to MAP16
    {32, 57, 6, 21, 16, keyEnter},  // MAP17 to MAP32
    {63, 74, 6, 6, -1, '1'},        // "Random 1"
    {63, 74, 7, 7, -1, '2'},        // "Random 2"
};

void drawWarpTitle(int index, bool highlighted) {
    if (index < 0 || index >= levelCount) return;
    consoleSetBackground(highlighted ? 7 : 1);
    int column = index < columnLength ? 7 : 33;
    // On the bar every colour code gives black, so the bar is exactly as
    // long as the title's visible text.
    drawMarkup(column, firstRow + index % columnLength, levelTitles[index], highlighted, 0);
}

void warpChooserHit(int x, int y, int* index) {
    PointerCell cell = cellUnderPointer(x, y);
    for (const WarpTarget& target : warpTargets) {
        if (cell.column < target.left || cell.column > target.right || cell.row < target.top ||
            cell.row > target.bottom)
            continue;
        if (target.firstIndex >= 0) *index = target.firstIndex + cell.row - target.top;
        keyPushBack(target.key);
        return;
    }
}

// Up and Down run through both columns as one list; Left and Right jump to
// the same row of the other column.
static int movedIndex(int index, int scan, int count) {
    if (scan == scanLeft || scan == scanRight)
        return index < columnLength ? index + columnLength : index - columnLength;
    return wrappedIndex(index, scan, count);
}

int warpChooser(int level) {
    // A random mode has no row in the lists, so the dialog opens on MAP01.
    int current = level >= 0 && level < levelCount ? level : 0;

    mouseHide();
    SavedRect rects[2] = {openBox({5, 5, 58, 22}, 7, 1), openBox({62, 5, 75, 8}, 11, 1)};
    for (int i = 0; i < levelCount; ++i) drawWarpTitle(i, false);
    for (int i = 0; i < 2; ++i) drawMarkup(64, firstRow + i, randomLabels[i], false, 0);
    drawWarpTitle(current, true);
    mouseShow();

    PickList levels{levelCount, drawWarpTitle, movedIndex, warpChooserHit};
    switch (pickFromList(levels, &current, {keyEnter, keyEscape, '1', '2'})) {
    case keyEnter: level = current; break;
    case '1': level = randomMode1; break;
    case '2': level = randomMode2; break;
    default: break;
    }

    closeDialog(rects, 2);
    return level;
}
