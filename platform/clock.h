// Time on the virtual PC: a millisecond clock for delays and the seconds of
// the day for seeding.
#pragma once
#include <cstdint>

void delayMs(int milliseconds);
int64_t clockMs();
long secondsOfDay();
