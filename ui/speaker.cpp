#include "ui/speaker.h"

#include "platform/clock.h"
#include "platform/speaker.h"

void sweepTone(Sweep direction) {
    if (direction == Sweep::rising) {
        for (int f = 1000; f <= 1400; f += 10) {
            speakerTone(f);
            delayMs(1);
        }
    } else {
        for (int f = 1400; f >= 1000; f -= 10) {
            speakerTone(f);
            delayMs(1);
        }
    }
    speakerOff();
}

void errorBeep() {
    speakerTone(100);
    delayMs(50);
    speakerOff();
}
