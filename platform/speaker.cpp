/*
 * Holds the speaker's divisor and gate, and tells the backend, when there is one, the frequency
 * that speakerTone or speakerOff leaves sounding.
 */
#include "platform/speaker.h"

#include "platform/backend.h"

SpeakerState speaker;

void speakerResetState() {
    speaker.divisor = 0;
    speaker.on = false;
    speaker.requestedHertz = 0;
}

int speakerHertz() {
    if (!speaker.on || speaker.divisor <= 0) return 0;
    return static_cast<int>(pitClock / speaker.divisor);
}

void speakerTone(int hertz) {
    if (hertz <= 0) return;
    speaker.requestedHertz = hertz;
    // Whole-number division: 5000 Hz gives divisor 238, which speakerHertz reports as 5013.
    speaker.divisor = pitClock / hertz;
    if (speaker.divisor < 1) speaker.divisor = 1;
    if (speaker.divisor > 65535) speaker.divisor = 65535;
    speaker.on = true;
    if (backend) backend->speakerChanged(speakerHertz());
}

void speakerOff() {
    speaker.on = false;
    speaker.requestedHertz = 0;
    if (backend) backend->speakerChanged(0);
}
