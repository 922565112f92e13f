// The 15-bit pseudo-random generator that picks the random level and time
// limit of a game.
#pragma once
#include <cstdint>

// Starts the sequence again from a seed (the response file uses the seconds
// of the day, so every build draws afresh).
void seedRandom(uint32_t seed);

// The next value of the sequence, 0 to 32767.
int random15();

// n * r / 32768 in 32 bits for the next value r: 0 to n - 1.
int randomBelow(int n);
