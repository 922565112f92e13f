#include "menu/layout.h"

void drawMainMenu() {}
