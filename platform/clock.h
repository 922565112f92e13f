// Time on the virtual PC: a millisecond clock for delays and the seconds of
// the day for seeding.
#pragma once
#include <cstdint>

void delayMs(int milliseconds);
// Waits until the clock reads this time, at once when it has passed. Steps
// timed from one start keep to its schedule, however late each wait ends.
void delayUntilMs(int64_t clockMs);
// The same, and then what changed is shown at once, even within a frame of
// the last one: the last step of an animation is seen before what follows
// it is drawn.
void delayUntilMsThenShow(int64_t clockMs);
int64_t clockMs();
long secondsOfDay();
