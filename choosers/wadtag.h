#pragma once

void scanWadFiles();
void wadTagDialog(int count);
void drawWadRow(int row, int index, int highlighted);
int wadDialogHit(int x, int y, int* row, int* index, int count);
void scrollList(int direction, int left, int top, int right, int bottom);
