// The menu's own palette, and the user's colours kept to give back.
#pragma once
#include <cstdint>

struct PaletteEntry {
    int16_t red, green, blue;
};

extern PaletteEntry savedPalette[16];
extern const PaletteEntry menuPalette[16];

void readPalette(PaletteEntry table[16]);
void setDacColour(int dacRegister, const PaletteEntry& colour);
void fadeToBlack();
void setMenuPalette();
void restorePalette();
