#pragma once

int saveGameChooser();
void drawSaveTitle(int row, int highlighted);
void saveChooserHit(int x, int y, int* row);
