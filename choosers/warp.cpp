#include "choosers/warp.h"

void warpChooser() {}
void drawWarpTitle(int, int) {}
void warpChooserHit(int, int, int*) {}
