#include "ui/valuebox.h"

void editTurboValue() {}
void editTimerValue() {}
