#include "menu/hitmap.h"

#include "platform/keyboard.h"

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
    {7, 'S', 1},  {8, 'T', 1},  {9, 'C', 1},  {10, 'E', 1}, {11, 'A', 1}, {14, 'I', 1},
    {15, 'D', 1}, {16, 'L', 1}, {17, 'O', 1}, {20, 0, 59},  {21, 0, 60},  {22, 0, 61},
};

static const HitRow middleRows[] = {
    {7, '1', 1},  {8, '2', 1},  {9, '3', 1},  {10, '4', 1}, {11, '5', 1}, {14, 'M', 1},
    {15, 'R', 1}, {16, 'F', 1}, {17, 'N', 1}, {20, 0, 62},  {21, 0, 63},  {22, 27, 1},
};

static const HitRow rightRows[] = {
    {7, 'W', 1},  {8, 'W', 1},  {10, 'G', 1}, {11, 'G', 1}, {14, 0, 64},
    {15, 0, 65},  {20, 0, 66},  {21, 0, 67},  {22, 0, 68},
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
    int column = x / 8 + 1;
    int row = y / 8 + 1;
    // Anything that is no option gets a key that is no command, so the menu
    // beeps.
    int key = '.';
    int result = 1;
    for (const HitBand& hit : hitBands) {
        if (column < hit.firstColumn || column > hit.lastColumn) continue;
        for (int i = 0; i < hit.rowCount; ++i) {
            if (hit.rows[i].row != row) continue;
            key = hit.rows[i].key;
            result = hit.rows[i].result;
            break;
        }
    }
    keyPushBack(key);
    return result;
}
