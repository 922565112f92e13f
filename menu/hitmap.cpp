#include "menu/hitmap.h"

int menuHitTest(int, int) { return 1; }
