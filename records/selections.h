// Choices that live for one run only and are never written to kelv.dat,
// and what the program keeps of the machine it found at start.
#pragma once
#include <cstdint>

constexpr int wadListSize = 30;
constexpr int phoneListSize = 30;

struct WadEntry {
    char name[13];   // 8.3 name and a terminating zero
    uint8_t tagged;  // 1 when the file is to be loaded
    // What its tag added to each counter of levelUse, so that the tag can be
    // taken back when the file has gone from its place in the list.
    int16_t levelsCounted[32];
    // The file the name stood for at the latest scan, by its name on the
    // host: a long name's alias passes to another file when its own is gone.
    char hostName[256];
};

struct PhoneEntry {
    char name[20];    // at most 19 characters
    char number[20];  // at most 19 characters
};

extern char saveSlotTitles[7][25];  // row 0 "[none]", rows 1-6 slots 0-5
extern int16_t loadSlot;            // 0 none, 1-6 slot 0-5
extern char dialNumber[20];
extern WadEntry wadList[wadListSize];
extern int16_t wadCount;
extern int16_t taggedCount;
// How many tagged files replace each level, MAP01 to MAP32.
extern int16_t levelUse[32];
// modem.num as the phone list last read it.
extern PhoneEntry phoneList[phoneListSize];

// The two-player driver the command line names (SERSETUP.EXE unless told).
extern char netDriverName[13];
// The screen and cursor row found at start, given back at the end.
extern uint8_t savedScreen[25 * 80 * 2];
extern int16_t savedCursorRow;

// Every record, the settings included, back to the all-zero state of
// program start (tests run many programs in one process).
void resetRecords();
