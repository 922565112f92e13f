#include "choosers/wadtag.h"

void scanWadFiles() {}
void wadTagDialog(int) {}
void drawWadRow(int, int, int) {}
int wadDialogHit(int, int, int*, int*, int) { return 1; }
void scrollList(int, int, int, int, int) {}
