#include "ui/lineedit.h"

void editLine(int, int, int, char*, int* lastKey, int, int, const char*) { *lastKey = 27; }
