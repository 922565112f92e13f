#include "ui/speaker.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/speaker.h"

void sweepTone(Sweep direction) {
    const int from = direction == Sweep::rising ? 1000 : 1400;
    const int step = direction == Sweep::rising ? 10 : -10;
    // Each tone's 1 ms is counted from the first tone's start (taken after
    // it, so a frame shown as it starts takes no tone's time), and a wait
    // that ends late shortens the tones after it instead of adding up over
    // the 41.
    int64_t start = 0;
    for (int tone = 0; tone <= 40; ++tone) {
        speakerTone(from + tone * step);
        if (tone == 0) start = clockMs();
        delayUntilMs(start + tone + 1);
    }
    speakerOff();
}

void errorBeep() {
    speakerTone(100);
    delayMs(50);
    speakerOff();
}
