#include "choosers/pwad.h"

int16_t levelUse[32];

int readPwadLevels(const char*, int) { return 0; }
void drawConflictMarks() {}
