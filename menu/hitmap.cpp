#include "menu/hitmap.h"

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/mouse.h"

// What a click on anything that is no option pushes back: a key that is no
// command, so the menu beeps.
constexpr int noCommandKey = '.';

// One row of a band: the key its option is selected with. A function key is
// pushed back as 0 with its scan code as the result.
struct HitRow {
    int row;
    int key;
    int result;
};

struct HitBand {
    int firstColumn, lastColumn;
    const HitRow* rows;
    int rowCount;
};

static const HitRow leftRows[] = {
    {7, 'S', noScanCode},  {8, 'T', noScanCode},  {9, 'C', noScanCode},  {10, 'E', noScanCode},
    {11, 'A', noScanCode}, {14, 'I', noScanCode}, {15, 'D', noScanCode}, {16, 'L', noScanCode},
    {17, 'O', noScanCode}, {20, keyExtended, scanF1}, {21, keyExtended, scanF2}, {22, keyExtended, scanF3},
};

static const HitRow middleRows[] = {
    {7, '1', noScanCode},  {8, '2', noScanCode},  {9, '3', noScanCode},  {10, '4', noScanCode},
    {11, '5', noScanCode}, {14, 'M', noScanCode}, {15, 'R', noScanCode}, {16, 'F', noScanCode},
    {17, 'N', noScanCode}, {20, keyExtended, scanF4}, {21, keyExtended, scanF5}, {22, keyEscape, noScanCode},
};

static const HitRow rightRows[] = {
    {7, 'W', noScanCode},      {8, 'W', noScanCode},      {10, 'G', noScanCode},
    {11, 'G', noScanCode},     {14, keyExtended, scanF6}, {15, keyExtended, scanF7},
    {20, keyExtended, scanF8}, {21, keyExtended, scanF9}, {22, keyExtended, scanF10},
};

template <int N>
constexpr HitBand band(int first, int last, const HitRow (&rows)[N]) {
    return {first, last, rows, N};
}

static const HitBand hitBands[] = {
    band(3, 23, leftRows),
    band(25, 51, middleRows),
    band(53, 77, rightRows),
};

int menuHitTest(int x, int y) {
    PointerCell cell = cellUnderPointer(x, y);
    int key = noCommandKey;
    int result = noScanCode;
    for (const HitBand& hit : hitBands) {
        if (cell.column < hit.firstColumn || cell.column > hit.lastColumn) continue;
        for (int i = 0; i < hit.rowCount; ++i) {
            if (hit.rows[i].row != cell.row) continue;
            key = hit.rows[i].key;
            result = hit.rows[i].result;
            break;
        }
    }
    keyPushBack(key);
    return result;
}
