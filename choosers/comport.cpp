#include "choosers/comport.h"

void comPortChooser() {}
void drawComLabel(int, int) {}
void comChooserHit(int, int, int*) {}
