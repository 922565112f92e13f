#pragma once

void comPortChooser();
void drawComLabel(int index, int highlighted);
void comChooserHit(int x, int y, int* index);
