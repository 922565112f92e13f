#include "choosers/savegame.h"

#include "app/selections.h"

int saveGameChooser() { return loadSlot; }
void drawSaveTitle(int, int) {}
void saveChooserHit(int, int, int*) {}
