#include "platform/clock.h"

#include "platform/backend.h"

void delayMs(int milliseconds) {
    if (milliseconds > 0) backend->delay(milliseconds);
}

int64_t clockMs() { return backend->nowMs(); }

long secondsOfDay() { return backend->secondsOfDay(); }
