/*
 * Holds the shared selection state, which other code reads and writes directly, and zeroes it all
 * together for a fresh start.
 */
#include "app/selections.h"

#include <cstring>

char saveSlotTitles[7][25];
int16_t loadSlot;
char dialNumber[20];
WadEntry wadList[wadListSize];
int16_t wadCount;
int16_t taggedCount;

void resetSelections() {
    std::memset(saveSlotTitles, 0, sizeof saveSlotTitles);
    loadSlot = 0;
    std::memset(dialNumber, 0, sizeof dialNumber);
    std::memset(wadList, 0, sizeof wadList);
    wadCount = 0;
    taggedCount = 0;
}
