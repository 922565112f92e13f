#include "menu/fields.h"

void redrawField(int) {}
void redrawModeFields(int) {}
