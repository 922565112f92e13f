// The 27 main-menu fields that can be redrawn one by one.
#pragma once
#include <cstdint>

struct MenuFieldPosition {
    int16_t column, row;
};

extern const MenuFieldPosition fieldPositions[27];
extern const char setMark[];
extern const char clearMark[];
extern const char* const comPortLabels[4];
extern const char* const levelTitles[34];

void redrawField(int n);
void redrawModeFields(int variant);
