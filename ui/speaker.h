// The program's two speaker signals.
#pragma once

void sweepTone(int direction);  // 0 rising, any other value falling
void errorBeep();
