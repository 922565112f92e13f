/*
 * Sends waits through the display's pacing and takes time readings straight from the backend.
 */
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/display/pacing.h"

void delayMs(int milliseconds) {
    // Zero or a negative count returns without reaching displayPause.
    if (milliseconds > 0) displayPause(milliseconds);
}

void delayUntilMs(int64_t clockMs) { displayPauseUntil(clockMs); }

void delayUntilMsThenShow(int64_t clockMs) {
    displayPauseUntil(clockMs);
    displayShow();
}

int64_t clockMs() { return backend->nowMs(); }

long secondsOfDay() { return backend->secondsOfDay(); }
