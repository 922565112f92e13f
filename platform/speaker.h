// The PC speaker: PIT channel 2 with divisor 1193181 / f, gate on or off.
#pragma once

constexpr long pitClock = 1193181;

struct SpeakerState {
    long divisor;
    bool on;
    int requestedHertz;  // the frequency the program asked for
};

extern SpeakerState speaker;

void speakerResetState();
void speakerTone(int hertz);  // programs the divisor and turns the gate on
void speakerOff();
// The frequency now sounding, 0 when silent.
int speakerHertz();
