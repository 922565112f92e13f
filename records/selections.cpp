/*
 * Holds the storage for the run's shared records and returns it, together with the settings record
 * defined elsewhere, to zero in one call.
 */
#include "records/selections.h"

#include <cstring>

#include "records/settings.h"

char saveSlotTitles[7][25];
int16_t loadSlot;
char dialNumber[20];
WadEntry wadList[wadListSize];
int16_t wadCount;
int16_t taggedCount;
int16_t levelUse[32];
PhoneEntry phoneList[phoneListSize];
char netDriverName[13];
uint8_t savedScreen[25 * 80 * 2];
int16_t savedCursorRow;

void resetRecords() {
    // With no kelv.dat, loadSettings leaves comPort, timer and turbo as they stand, so this zero
    // is what they then keep.
    std::memset(&settings, 0, sizeof settings);
    std::memset(saveSlotTitles, 0, sizeof saveSlotTitles);
    loadSlot = 0;
    std::memset(dialNumber, 0, sizeof dialNumber);
    std::memset(wadList, 0, sizeof wadList);
    wadCount = 0;
    taggedCount = 0;
    // Cleared along with wadList, whose levelsCounted hold each file's share of these counters;
    // one without the other would leave the counts wrong.
    std::memset(levelUse, 0, sizeof levelUse);
    std::memset(phoneList, 0, sizeof phoneList);
    std::memset(netDriverName, 0, sizeof netDriverName);
    std::memset(savedScreen, 0, sizeof savedScreen);
    savedCursorRow = 0;
}
