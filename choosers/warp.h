#pragma once

void warpChooser();
void drawWarpTitle(int index, int highlighted);
void warpChooserHit(int x, int y, int* index);
