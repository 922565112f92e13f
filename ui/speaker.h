// The program's two speaker signals.
#pragma once

enum class Sweep { rising, falling };

void sweepTone(Sweep direction);
void errorBeep();
