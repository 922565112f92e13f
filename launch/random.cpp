#include "launch/random.h"

static uint32_t randomState;

void seedRandom(uint32_t seed) { randomState = seed; }

// A linear congruential step; the upper bits carry the better randomness.
int random15() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

int randomBelow(int n) { return static_cast<int>(static_cast<int32_t>(n) * random15() / 32768); }
