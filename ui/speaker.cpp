#include "ui/speaker.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/speaker.h"

void sweepTone(Sweep direction) {
    const int from = direction == Sweep::rising ? 1000 : 1400;
    const int step = direction == Sweep::rising ? 10 : -10;
    // Each tone's 1 ms is counted from the sweep's start, so that waits that
    // end a little late do not add up over its 41 tones.
    const int64_t start = clockMs();
    for (int tone = 0; tone <= 40; ++tone) {
        speakerTone(from + tone * step);
        delayUntilMs(start + tone + 1);
    }
    speakerOff();
}

void errorBeep() {
    speakerTone(100);
    delayMs(50);
    speakerOff();
}
